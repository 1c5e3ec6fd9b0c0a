// The error box, the browser's one way of telling the user that something failed, and the program's
// own end, which a fatal box shares with Alt-X.
#include <cstdio>
#include <cstdlib>

#include "browser/browser_state.hpp"
#include "browser/screens.hpp"
#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/window.hpp"

namespace browser {

void report_error(std::int16_t kind, const char* message) {
    const bool fatal = kind >= 0;
    textwin::draw_window(&error_style, 20, 8, 60, 11, fatal ? "Fatal Error" : "Error");
    textwin::put_text_at(22, 10, message, 15, 0);
    wait_for_any_key();
    if (fatal) browser_exit();
    screen_draw_main();
    screen_draw_list_page(0);
}

void report_fatal(const char* message) {
    report_error(ERROR_FATAL, message);
    browser_exit();  // not reached: the fatal box has ended the program
}

void browser_exit() {
    textwin::console_set_background(0);
    textwin::console_set_foreground(7);
    textwin::console_clear();
    std::remove(WORK_FILE);
    // The normal exit path: the console's own handler gives the terminal back.
    std::exit(0);
}

}  // namespace browser
