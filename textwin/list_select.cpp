// The selector keeps the selected index relative to the page while it runs, so that a key only
// adds to it and the next pass brings it back into range: scrolling up, clamping to the list,
// scrolling down, in that order. Moving within a page repaints two attribute runs and no text; the
// text is redrawn only when the page scrolls.
#include "textwin/list_select.hpp"

#include <cstring>

#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/key_decoder.hpp"

namespace textwin {
namespace {

struct ListArea {
    const ItemRecord* items;
    std::int16_t count, left, top, right, bottom;
    std::uint8_t background, foreground;

    void redraw(std::int16_t first) const {
        clear_box(left, top, right, bottom, background, foreground);
        list_draw_page(items, count, left, top, right, bottom, background, foreground, first);
    }
    void paint_row(std::int16_t relative_row, std::uint8_t bg, std::uint8_t fg) const {
        paint_attr_run(left, static_cast<std::int16_t>(top + relative_row), static_cast<std::int16_t>(right - left + 1), bg, fg);
    }
};

}  // namespace

void list_draw_page(const ItemRecord* items, std::int16_t count, std::int16_t left, std::int16_t top,
                    std::int16_t right, std::int16_t bottom, std::uint8_t background, std::uint8_t foreground,
                    std::int16_t first) {
    char line[256];
    for (int i = 0; i <= bottom - top; ++i) {
        int index = first + i;
        if (index < 0 || index >= count) continue;
        // A record's text ends at its NUL, and never past the record even when the NUL is missing.
        std::size_t length = strnlen(items[index].text, sizeof items[index].text);
        std::memcpy(line, items[index].text, length);
        line[length] = '\0';
        int keep = right - left;  // one short of the area's width: text never reaches the right column
        if (keep < 0) keep = 0;
        if (static_cast<std::size_t>(keep) < length) line[keep] = '\0';
        put_text_at(static_cast<std::int8_t>(left), static_cast<std::int8_t>(top + i), line, background, foreground);
    }
}

int list_select(const ItemRecord* items, std::int16_t count, std::int16_t* selected, std::int16_t left,
                std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint8_t background,
                std::uint8_t foreground, std::uint8_t highlight_bg, std::uint8_t highlight_fg, std::uint16_t flags,
                ListHook hook) {
    const ListArea area{items, count, left, top, right, bottom, background, foreground};
    const int last_row = bottom - top;  // also the paging step
    std::int16_t top_offset = 0;
    std::uint8_t key = 0;
    if (*selected < 0) *selected = 0;
    list_draw_page(items, count, left, top, right, bottom, background, foreground, 0);

    for (bool done = false; !done;) {
        if (*selected < 0) {
            if (top_offset > 0) {
                top_offset = static_cast<std::int16_t>(top_offset + *selected);
                *selected = 0;
                if (top_offset < 0) top_offset = 0;
                area.redraw(top_offset);
            } else {
                *selected = 0;
            }
        }
        if (*selected >= count) *selected = static_cast<std::int16_t>(count - 1);
        if (*selected > last_row) {
            top_offset = static_cast<std::int16_t>(top_offset + *selected - last_row);
            *selected = static_cast<std::int16_t>(last_row);
            if (top_offset + last_row > count - 1) top_offset = static_cast<std::int16_t>(count - last_row - 1);
            area.redraw(top_offset);
        }

        // An empty list has no item to highlight: the bar would fall on the row above the area.
        const bool has_highlight = *selected >= 0;
        if (has_highlight) area.paint_row(*selected, highlight_bg, highlight_fg);
        key = static_cast<std::uint8_t>(console_read_key());
        if (has_highlight) area.paint_row(*selected, background, foreground);

        if (hook) hook(selected, &top_offset, &key);

        auto enabled = [flags](std::uint16_t flag) { return (flags & flag) != 0; };
        auto move = [selected](int by) { *selected = static_cast<std::int16_t>(*selected + by); };
        switch (static_cast<std::int8_t>(key)) {
            case 0:
                key = static_cast<std::uint8_t>(console_read_key());
                switch (key) {
                    case SCAN_UP: if (enabled(LS_UP)) move(-1); break;
                    case SCAN_DOWN: if (enabled(LS_DOWN)) move(+1); break;
                    case SCAN_LEFT: if (enabled(LS_LEFT)) move(-1); break;
                    case SCAN_RIGHT: if (enabled(LS_RIGHT)) move(+1); break;
                    case SCAN_PGUP: if (enabled(LS_PGUP)) move(-last_row); break;
                    case SCAN_PGDN: if (enabled(LS_PGDN)) move(+last_row); break;
                    case SCAN_END: if (enabled(LS_END)) *selected = count; break;
                    case SCAN_HOME:
                        if (enabled(LS_HOME)) {
                            *selected = 0;
                            if (top_offset > 0) area.redraw(0);
                            top_offset = 0;
                        }
                        break;
                    default: break;
                }
                break;
            case 9: if (enabled(LS_TAB)) move(+1); break;
            case 13: done = enabled(LS_ENTER_EXITS); break;
            case 27: done = enabled(LS_ESC_EXITS); break;
            default: break;
        }
    }
    *selected = static_cast<std::int16_t>(*selected + top_offset);
    return key;
}

}  // namespace textwin
