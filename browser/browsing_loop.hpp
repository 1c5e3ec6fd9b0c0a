// The browsing loop: the list selector on the current level, Enter to go down into a category or
// view a song, Esc to climb one level. The Alt commands run inside the selector (commands.hpp).
#pragma once

namespace browser {

// One run of the selector and what its Enter or Esc asks for.
void browser_loop_pass();

// Passes for ever: the program ends only through Alt-X or a fatal error.
[[noreturn]] void browser_loop();

}  // namespace browser
