// A small program for the end-to-end terminal tests: it shows every code page 437 glyph and the 16
// colours, logs the key sequence of every key pressed, and ends in each of the program's ways on
// command: q returns from main, e calls exit from deep inside, f ends through the archive module's
// fatal_exit; l reads a line through the archive module's standard-input read. Its process id
// goes to demo.pid in the current directory, so that a test can signal it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/fatal.hpp"
#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/window.hpp"

namespace {

using namespace textwin;

char key_log[64];
int key_count = 0;

void show_glyphs_and_colours() {
    put_text_at(1, 1, "console demo", 0, 15);
    for (int byte = 0; byte < 256; ++byte) {  // 8 rows of 32, written cell by cell: byte 0 included
        std::uint8_t* cell = screen_cell(1 + byte % 32, 2 + byte / 32);
        cell[0] = static_cast<std::uint8_t>(byte);
        cell[1] = 0x07;
    }
    const char hex[] = "0123456789ABCDEF";
    for (int colour = 0; colour < 16; ++colour) {
        char digit[2] = {hex[colour], 0};
        put_text_at(static_cast<std::int8_t>(1 + colour), 11, digit, static_cast<std::uint8_t>(colour), colour == 15 ? 0 : 15);
        put_text_at(static_cast<std::int8_t>(1 + colour), 12, digit, 0, static_cast<std::uint8_t>(colour));
    }
    WindowStyle style;
    style_set(style, FRAME_DOUBLE, SHADOW_HALF, TITLE_CENTRE, 9, 15, 15, 0);
    draw_window(&style, 40, 3, 70, 8, "Window");
    put_text_at(1, 25, "bottom row", 2, 15);
    put_text_at(80, 25, "\xDB", 0, 12);  // the last cell, which a terminal cannot write past
}

void log_key(const char* token) {
    ++key_count;
    if (std::strlen(key_log) + std::strlen(token) + 1 >= 60) key_log[0] = '\0';
    std::strcat(key_log, " ");
    std::strcat(key_log, token);
    char line[100];
    std::snprintf(line, sizeof line, "keys %3d:%-60s", key_count, key_log);
    put_text_at(1, 20, line, 0, 14);
}

[[noreturn]] void end_deep_inside() { std::exit(3); }

void read_a_line() {
    put_text_at(1, 15, "Name: ", 1, 15);
    console_set_background(1);
    console_set_foreground(15);
    console_goto(7, 15);
    char name[9];
    std::size_t n = archive::stdin_read_line(name, 8);
    char line[40];
    std::snprintf(line, sizeof line, "got [%s] %zu", name, n);
    put_text_at(1, 16, line, 0, 15);
}

}  // namespace

int main() {
    if (FILE* pid_file = std::fopen("demo.pid", "w")) {
        std::fprintf(pid_file, "%d\n", static_cast<int>(getpid()));
        std::fclose(pid_file);
    }
    video_init();
    archive::set_line_reader(console_read_line);
    archive::set_before_fatal_message(console_restore);
    clear_box(1, 1, 80, 25, 0, 7);
    show_glyphs_and_colours();
    log_key("ready");
    for (;;) {
        int key = console_read_key();
        char token[16];
        if (key == 0) std::snprintf(token, sizeof token, "0,%d", console_read_key());
        else std::snprintf(token, sizeof token, "%d", key);
        log_key(token);
        if (key == 'q') return 0;
        if (key == 'e') end_deep_inside();
        if (key == 'f') archive::fatal_exit("Damaged archive data in %s", "demo");
        if (key == 'l') read_a_line();
    }
}
