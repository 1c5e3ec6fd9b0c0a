// The Alt commands of the browsing list: view, print and dump the highlighted song, About and exit.
// They run inside the list selector through its key hook, so each acts on the highlighted entry and
// the selector keeps its place afterwards.
#pragma once

#include <cstdint>

namespace browser {

// Scan codes of the command keys.
inline constexpr std::uint8_t ALT_P = 25, ALT_A = 30, ALT_D = 32, ALT_X = 45, ALT_V = 47;

// The selector's hook: takes the scan code of an extended key; runs the command when it is one of
// the five, and otherwise gives the code back to the selector. The song commands do nothing on a
// category level or an empty one.
void browser_hotkeys(std::int16_t* selected, std::int16_t* top_offset, std::uint8_t* key);

}  // namespace browser
