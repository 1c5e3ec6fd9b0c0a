// The scripted back end: keys from a list set up by the test, a display that shows nothing, and
// data bytes chosen by the test. Running out of keys is a fault in the test, so it aborts loudly
// rather than inventing a key that could hide it.
#include <cstdio>
#include <cstdlib>

#include "textwin/console_state.hpp"

namespace textwin {
namespace {

bool take_over() { return true; }

std::uint8_t next_script_byte() {
    if (console.script_position == console.script_length) {
        std::fputs("scripted console: the program waits for a key, but the script has none left\n", stderr);
        std::abort();
    }
    return console.script[console.script_position++];
}

Key wait_key() {
    if (console.script_observer) console.script_observer();
    std::uint8_t byte = next_script_byte();
    return {byte, byte == 0 ? next_script_byte() : std::uint8_t{0}};
}

void present() {}
void give_back() {}

std::uint8_t bios_byte(std::uint16_t offset) {
    if (offset == BIOS_VIDEO_MODE) return console.script_video_mode;
    if (offset == BIOS_EGA_OPTIONS) return console.script_ega_options;
    return 0;
}

}  // namespace

const ConsoleBackend scripted_backend = {take_over, wait_key, present, give_back, bios_byte};

}  // namespace textwin
