// The list selector: one page of ItemRecord texts in a rectangle, a highlight bar moved by the keys
// the flags enable, scrolling when the bar would leave the page, and an optional hook that sees
// every key first (the browser's Alt commands run there).
#pragma once

#include <cstdint>

#include "textwin/item_record.hpp"

namespace textwin {

inline constexpr std::uint16_t LS_UP = 0x001, LS_DOWN = 0x002, LS_LEFT = 0x004, LS_RIGHT = 0x008, LS_TAB = 0x010,
                               LS_PGUP = 0x020, LS_PGDN = 0x040, LS_END = 0x080, LS_HOME = 0x100,
                               LS_ESC_EXITS = 0x200, LS_ENTER_EXITS = 0x400;

// Called once per key, after the highlight is removed and before the selector acts. selected is
// relative to *top_offset; key is the byte read (0 for an extended key whose scan code is still
// unread). The hook may change all three; the selector acts on what it leaves.
using ListHook = void (*)(std::int16_t* selected, std::int16_t* top_offset, std::uint8_t* key);

// Draws the page whose first row shows item first. Each text is cut one cell short of the right
// column; rows with no item left are not touched.
void list_draw_page(const ItemRecord* items, std::int16_t count, std::int16_t left, std::int16_t top,
                    std::int16_t right, std::int16_t bottom, std::uint8_t background, std::uint8_t foreground,
                    std::int16_t first);

// Runs the selection until an enabled Enter or Esc (or a key byte the hook turns into one) and
// returns that byte. *selected is absolute on entry and on return; -1 on return from an empty list.
int list_select(const ItemRecord* items, std::int16_t count, std::int16_t* selected, std::int16_t left,
                std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint8_t background,
                std::uint8_t foreground, std::uint8_t highlight_bg, std::uint8_t highlight_fg, std::uint16_t flags,
                ListHook hook);

}  // namespace textwin
