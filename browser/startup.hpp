// The program's entry and its start-up: the About box on the dark grey screen while the index
// archive is expanded into the work file, a key, then the main screen and the browsing loop.
#pragma once

namespace browser {

// Every window but the error box: title bar white on light blue, body black on white; the error
// box's title bar yellow on light red.
void browser_set_window_styles();

// Steps up to the key after the About box. Returns only when the work file was written (or the
// archive opened) and a key was pressed; otherwise ends the program.
void browser_start();

// The main screen with the top level and its count, as the loop begins.
void browser_show_first_level();

// The whole program: start-up, the first level, the loop. Never returns.
[[noreturn]] void browser_main();

}  // namespace browser
