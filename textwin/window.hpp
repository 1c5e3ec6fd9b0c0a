// Framed windows: a filled rectangle with a border of box characters, an optional drop shadow and
// an optional title bar across its top row, all described by a WindowStyle.
#pragma once

#include <cstdint>

namespace textwin {

inline constexpr std::int16_t FRAME_BLANK = 0, FRAME_SINGLE = 1, FRAME_DOUBLE = 2, FRAME_BLOCK = 3;
inline constexpr std::int16_t SHADOW_NONE = 0, SHADOW_HALF = 1, SHADOW_SOLID = 2;
inline constexpr std::int16_t TITLE_NONE = 0, TITLE_LEFT = 1, TITLE_CENTRE = 2, TITLE_RIGHT = 3;

struct WindowStyle {
    std::int16_t frame;        // row of frame_chars
    std::int16_t shadow;       // SHADOW_*; any other value draws none
    std::int16_t title_align;  // TITLE_*
    std::int16_t title_bg, title_fg;
    std::int16_t body_bg, body_fg;  // the frame and the interior
};

// Per frame style: horizontal, vertical, top-left, top-right, bottom-left, bottom-right, NUL.
extern const std::uint8_t frame_chars[4][7];

// Used when a window is drawn without a style; all zero until set.
extern WindowStyle default_style;

void style_set(WindowStyle& style, std::int16_t frame, std::int16_t shadow, std::int16_t title_align,
               std::int16_t title_bg, std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg);
void style_set_default(std::int16_t frame, std::int16_t shadow, std::int16_t title_align, std::int16_t title_bg,
                       std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg);

// Draws the window over the inclusive rectangle, frame included; style null means default_style.
// The shadow falls outside the rectangle, one row below and one or two columns to the right. The
// title is read only when the style has a title bar. A half shadow darkens the cells it falls on,
// so the window is drawn over its background.
void draw_window(const WindowStyle* style, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 const char* title);

}  // namespace textwin
