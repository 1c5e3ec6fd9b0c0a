// The code page 437 character set of the cell grid, as Unicode: how the terminal shows a cell byte,
// and which cell byte a character typed on a Unicode keyboard stands for.
#pragma once

#include <cstdint>

namespace textwin {

// The glyph of every cell byte. Byte 0 shows as a blank, as it does on a text-mode display; bytes
// 1 to 31 and 127 are the pictures a display draws for them, not control characters.
extern const char16_t cp437_glyphs[256];

// The cell byte whose glyph is code_point, or -1 when the page has none. A blank is 20h, never 0.
int cp437_from_unicode(char32_t code_point);

}  // namespace textwin
