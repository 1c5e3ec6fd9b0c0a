// Running the browser on the scripted console: keys from a list, the grid recorded at every key wait
// so that a test can look at any screen the user saw, and, for the flows that end the program (run
// as death tests), the boxes shown and the last screen, written to standard error where the death
// test's pattern reads it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "browser/browser_state.hpp"
#include "browser/browsing_loop.hpp"
#include "browser/startup.hpp"
#include "tests/textwin/screen_text.hpp"
#include "textwin/console.hpp"

namespace browser_harness {

// One key press as the scripted console takes it: a byte, or 0 and a scan code.
struct Key {
    int byte, scan = -1;
    constexpr Key(int b) : byte(b) {}
    constexpr Key(int b, int s) : byte(b), scan(s) {}
};
inline constexpr Key ENTER{13}, ESC{27}, TAB{9}, BACKSPACE{8};
inline constexpr Key UP{0, 72}, DOWN{0, 80}, PGUP{0, 73}, PGDN{0, 81}, HOME{0, 71}, END{0, 79}, F1{0, 59};
inline constexpr Key KEY_ALT_P{0, 25}, KEY_ALT_A{0, 30}, KEY_ALT_D{0, 32}, KEY_ALT_X{0, 45}, KEY_ALT_V{0, 47};

inline std::vector<int> script_of(std::initializer_list<Key> keys) {
    std::vector<int> bytes;
    for (const Key& key : keys) {
        bytes.push_back(key.byte);
        if (key.scan >= 0) bytes.push_back(key.scan);
    }
    return bytes;
}

// Typed text, as key presses.
inline std::vector<int> typed(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

using Grid = std::array<std::uint8_t, textwin::SCREEN_BYTES>;
inline std::vector<Grid> key_waits;

// Concatenated scripts.
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void record_key_wait() {
    Grid grid;
    std::memcpy(grid.data(), textwin::screen_cells, grid.size());
    key_waits.push_back(grid);
}

// Puts the grid as it was at the nth key wait (from 0) back, for screen_text to read.
inline void recall(std::size_t n) {
    ASSERT_LT(n, key_waits.size());
    std::memcpy(textwin::screen_cells, key_waits[n].data(), textwin::SCREEN_BYTES);
}

inline void use_script(const std::vector<int>& bytes) {
    textwin::console_use_script(bytes.data(), bytes.size());
    key_waits.clear();
    textwin::console_script_on_key_wait(record_key_wait);
}

// Start-up with these keys (the first closes the About box) up to the main screen with the top level.
inline void start(const std::vector<int>& bytes) {
    use_script(bytes);
    browser::browser_start();
    browser::browser_show_first_level();
}

inline void passes(int count) {
    for (int i = 0; i < count; ++i) browser::browser_loop_pass();
}

// The browsing list's rows, trailing blanks dropped.
inline std::vector<std::string> list_rows() {
    std::vector<std::string> out;
    for (int row = 12; row <= 23; ++row) {
        std::string text = screen_text::row(row, 5, 50);
        text.erase(text.find_last_not_of(' ') + 1);
        out.push_back(text);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// The row of the list that shows the highlight (light blue on white), -1 for none.
inline int highlighted_list_row() {
    for (int row = 12; row <= 23; ++row)
        if (screen_text::attr_at(5, row) == 0xF9) return row - 12;
    return -1;
}

inline std::string trimmed_row(int row, int first = 1, int last = 80) {
    std::string text = screen_text::row(row, first, last);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

inline bool exists(const char* name) { return std::filesystem::exists(name); }

inline bool no_temporary_files() { return !exists("$$TEMP$$.$$") && !exists("$$TEMP$$.$$$"); }

// For a flow that ends the program: at every key wait the box rows (8 to 13) go to standard error,
// and at the exit a line on the final screen.
inline void report_boxes_and_exit() {
    textwin::console_script_on_key_wait([] {
        for (int row = 8; row <= 13; ++row) std::fprintf(stderr, "%s\n", trimmed_row(row, 20, 60).c_str());
    });
    std::atexit([] {
        std::fprintf(stderr, "at exit: %s\n",
                     screen_text::every_cell_is(' ', 0x07) ? "light grey on black" : "screen not cleared");
    });
}

// Start-up and passes until the program ends.
[[noreturn]] inline void run_to_the_end(const std::vector<int>& bytes) {
    textwin::console_use_script(bytes.data(), bytes.size());
    report_boxes_and_exit();
    browser::browser_start();
    browser::browser_show_first_level();
    browser::browser_loop();
}

}  // namespace browser_harness
