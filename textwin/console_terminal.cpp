// The real terminal back end, through ncursesw. curses does the output: it knows each terminal's
// sequences and sends only what changed. Keys do not go through curses: their bytes are read here
// and decoded by our own table, since terminfo misses forms that real terminals send. The terminal
// is probed without being touched (the display checks run before anything is drawn), taken over
// on first use, and given back on every way out: normal exit and exit() through atexit, a fatal
// message through console_restore, and SIGINT, SIGQUIT, SIGTERM and SIGHUP through a handler that
// replays a prebuilt sequence, since curses itself may not be called from a signal handler.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
// term.h names every capability as a macro (lines, columns, tab ...): the code below avoids those names.

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "textwin/console_state.hpp"
#include "textwin/cp437.hpp"

namespace textwin {
namespace {

// How long a lone Esc waits for the rest of a sequence; short enough that Esc feels immediate.
constexpr int ESCAPE_DELAY_MS = 40;

constexpr int FATAL_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The text-mode colour order (blue 1, red 4) against the terminal's (red 1, blue 4).
constexpr short TERMINAL_COLOUR[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void measure_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        console.height = size.ws_row;
        console.width = size.ws_col;
    }
}

void probe() {
    if (console.probed) return;
    console.probed = true;
    console.is_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    if (!console.is_terminal) return;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return;  // unknown terminal: no colours
    console.colour_count = tigetnum("colors");
    console.height = tigetnum("lines");
    console.width = tigetnum("cols");
    measure_size();
    del_curterm(cur_term);
    cur_term = nullptr;
}

std::uint8_t bios_byte(std::uint16_t offset) {
    probe();
    if (offset == BIOS_VIDEO_MODE)
        return console.is_terminal && console.colour_count >= 8 ? 3 : VIDEO_MODE_MONOCHROME;
    if (offset == BIOS_EGA_OPTIONS)
        return console.is_terminal && console.width >= SCREEN_COLUMNS && console.height >= SCREEN_ROWS - 1
                   ? 0
                   : EGA_NOT_ACTIVE;
    return 0;
}

void give_back_from_signal(int signal_number) {
    if (console.taken_over) {
        ssize_t ignored = write(STDOUT_FILENO, console.restore_sequence, console.restore_length);
        (void)ignored;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &console.saved_modes);
    }
    if (console.signal_cleanup) console.signal_cleanup();
    // The handler was reset on entry, so the signal raised again ends the program as it would have.
    raise(signal_number);
}

void note_resize(int) {
    int saved_errno = errno;
    ssize_t ignored = write(console.wakeup_pipe[1], "r", 1);
    (void)ignored;
    errno = saved_errno;
}

// Installed before curses starts, so curses keeps its own handlers for these signals out.
void install_signal_handlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = give_back_from_signal;
    action.sa_flags = SA_RESETHAND;
    for (int signal_number : FATAL_SIGNALS) {
        struct sigaction old {};
        sigaction(signal_number, nullptr, &old);
        if (old.sa_handler == SIG_DFL) sigaction(signal_number, &action, nullptr);  // keep an ignored one ignored
    }
    action.sa_handler = note_resize;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

void append_capability(const char* name) {
    const char* sequence = tigetstr(name);
    if (!sequence || sequence == reinterpret_cast<const char*>(-1)) return;
    std::size_t n = std::strlen(sequence);
    if (console.restore_length + n > RESTORE_SEQUENCE_CAPACITY) return;
    std::memcpy(console.restore_sequence + console.restore_length, sequence, n);
    console.restore_length += n;
}

// Box drawing and the rest of the page need a UTF-8 locale. A process started with none at all
// (the C locale, as under a bare root shell) still most likely sits in a UTF-8 terminal.
void choose_locale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void init_colour_pairs() {
    start_color();
    console.full_colour = COLORS >= 16 && COLOR_PAIRS >= 257;
    if (console.full_colour) {
        for (int background = 0; background < 16; ++background)
            for (int foreground = 0; foreground < 16; ++foreground)
                init_pair(static_cast<short>(1 + background * 16 + foreground),
                          static_cast<short>(TERMINAL_COLOUR[foreground & 7] + (foreground & 8)),
                          static_cast<short>(TERMINAL_COLOUR[background & 7] + (background & 8)));
        return;
    }
    // Eight colours: bright foregrounds become bold, bright backgrounds their dark twins; pair 0
    // is made black on black so that the 64 pairs cover every combination.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int background = 0; background < 8; ++background)
        for (int foreground = 0; foreground < 8; ++foreground)
            if (background * 8 + foreground > 0)
                init_pair(static_cast<short>(background * 8 + foreground), TERMINAL_COLOUR[foreground],
                          TERMINAL_COLOUR[background]);
}

void give_back_at_exit() { console_restore(); }

bool take_over() {
    probe();
    if (!console.is_terminal) return false;
    if (!console.screen) {
        choose_locale();
        if (tcgetattr(STDIN_FILENO, &console.saved_modes) != 0) return false;
        if (pipe2(console.wakeup_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        install_signal_handlers();
        SCREEN* screen = newterm(nullptr, stdout, stdin);
        if (!screen) return false;
        console.screen = screen;
        set_term(screen);
        init_colour_pairs();
        cbreak();  // keys at once; Ctrl-C still raises SIGINT, which gives the terminal back
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        append_capability("sgr0");
        append_capability("cnorm");
        append_capability("rmcup");
        std::atexit(give_back_at_exit);
    }
    clearok(curscr, TRUE);
    console.shown_is_stale = true;
    return true;
}

void give_back() {
    if (!console.screen || isendwin()) return;
    curs_set(1);
    endwin();
}

attr_t attributes_of(std::uint8_t attribute, short& pair) {
    int foreground = attribute & 0x0F;
    int background = attribute >> 4;
    attr_t attributes = A_NORMAL;
    if (!console.bright_backgrounds) {
        if (background & 8) attributes |= A_BLINK;
        background &= 7;
    }
    if (console.full_colour) {
        pair = static_cast<short>(1 + background * 16 + foreground);
    } else {
        if (foreground & 8) attributes |= A_BOLD;
        pair = static_cast<short>((background & 7) * 8 + (foreground & 7));
    }
    return attributes;
}

void show_cell(int index) {
    int row = index / 160, column = (index % 160) / 2;
    if (row >= LINES || column >= COLS) return;  // a smaller terminal shows the top-left of the grid
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_glyphs[console.cells[index]]), 0};
    short pair = 0;
    attr_t attributes = attributes_of(console.cells[index + 1], pair);
    cchar_t cell;
    setcchar(&cell, glyph, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &cell);
}

bool resize_noted() {
    char drained[16];
    bool noted = false;
    while (read(console.wakeup_pipe[0], drained, sizeof drained) > 0) noted = true;
    return noted;
}

void present() {
    if (!console.screen) return;
    if (resize_noted()) {
        measure_size();
        resizeterm(console.height, console.width);
        clearok(curscr, TRUE);
        console.shown_is_stale = true;
    }
    for (int i = 0; i < SCREEN_BYTES; i += 2) {
        if (console.shown_is_stale || console.cells[i] != console.shown[i] || console.cells[i + 1] != console.shown[i + 1])
            show_cell(i);
    }
    std::memcpy(console.shown, console.cells, SCREEN_BYTES);
    console.shown_is_stale = false;
    bool cursor_on_screen = console.cursor_row <= LINES && console.cursor_column <= COLS;
    if (!console.cursor_hidden && cursor_on_screen) {
        curs_set(1);
        wmove(stdscr, console.cursor_row - 1, console.cursor_column - 1);
    } else {
        curs_set(0);
    }
    wrefresh(stdscr);
}

// The keyboard is gone (the terminal closed while SIGHUP is ignored): nothing can go on.
[[noreturn]] void keyboard_lost() {
    console_restore();
    std::exit(1);
}

// Waits up to timeout_ms (-1: for ever) for bytes from the terminal and appends them to the input;
// false when none came in time. A resize met on the way is shown at once.
bool wait_for_input(int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            wait_ms = static_cast<int>(left.count());
        }
        int wakeup = console.screen ? console.wakeup_pipe[0] : -1;  // poll skips a negative descriptor
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeup, POLLIN, 0}};
        int ready = poll(watched, 2, wait_ms);
        if (ready < 0 && errno != EINTR) keyboard_lost();
        if (ready <= 0) continue;
        if (watched[1].revents & POLLIN) present();
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t got = read(STDIN_FILENO, console.input + console.input_length, INPUT_CAPACITY - console.input_length);
            if (got > 0) {
                console.input_length += static_cast<std::size_t>(got);
                return true;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) keyboard_lost();
        }
    }
}

Key wait_key() {
    for (;;) {
        if (console.input_length == 0) wait_for_input(-1);
        bool room_left = console.input_length < INPUT_CAPACITY;
        DecodeResult result = decode_key(console.input, console.input_length, room_left);
        if (result.status == DecodeStatus::need_more) {
            if (wait_for_input(ESCAPE_DELAY_MS)) continue;
            result = decode_key(console.input, console.input_length, false);
        }
        std::memmove(console.input, console.input + result.length, console.input_length - result.length);
        console.input_length -= result.length;
        if (result.status == DecodeStatus::key) return result.key;
    }
}

}  // namespace

const ConsoleBackend terminal_backend = {take_over, wait_key, present, give_back, bios_byte};

}  // namespace textwin
