// The console on a real terminal: the demo program runs in a private tmux server's 80x25 pane (or
// another size), keys go in through send-keys, and the screen comes back through capture-pane, with
// its colours as escape sequences. Each test starts its own server on a socket in its own scratch
// directory, so parallel runs never meet.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.hpp"

namespace {

using test_support::run_command;

std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool tmux_installed() { return run_command("tmux -V").exit_status == 0; }

class Pane {
public:
    Pane(int width, int height, const std::string& term = "tmux-256color") {
        socket_ = (dir_.path() / "tmux.sock").string();
        std::string shell = "env TERM=" + term + " LANG=C.UTF-8 PS1='$ ' sh";
        tmux("-f /dev/null new-session -d -s demo -x " + std::to_string(width) + " -y " + std::to_string(height) +
             " -c " + shell_quoted(dir_.path().string()) + " " + shell_quoted(shell));
        wait_for_text("$");
    }
    ~Pane() { tmux("kill-server"); }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    std::string tmux(const std::string& arguments) const {
        return run_command("tmux -S " + shell_quoted(socket_) + " " + arguments).out;
    }
    void type_line(const std::string& line) const { tmux("send-keys -t demo -l " + shell_quoted(line) + " \\; send-keys -t demo Enter"); }
    void keys(const std::string& names) const { tmux("send-keys -t demo " + names); }
    std::string screen() const { return tmux("capture-pane -p -t demo"); }
    std::string flag(const std::string& format) const { return tmux("display-message -p -t demo " + shell_quoted(format)); }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        std::string text = screen();
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
        }
        return out;
    }
    // Waits (up to a generous limit, for slow sanitizer builds) until the screen shows the text.
    bool wait_for_text(const std::string& text) const {
        for (int i = 0; i < 400; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "never showed \"" << text << "\"; the screen:\n" << screen();
        return false;
    }
    void start_demo() const {
        type_line("stty -g > modes.before; " + std::string(FRETQUILL_CONSOLE_DEMO) + "; echo status $?");
        wait_for_text("keys   1: ready");
    }
    // After the demo has ended: the shell's normal screen is back with its modes as they were.
    void expect_terminal_restored() const {
        wait_for_text("\n$");  // capture-pane drops the blank after the prompt
        type_line("stty -g > modes.after; cmp -s modes.before modes.after && echo modes unchanged");
        wait_for_text("modes unchanged");
        EXPECT_EQ(flag("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"), "0 1 0 0\n");
    }
    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    test_support::ScratchDir dir_;
    std::string socket_;
};

#define REQUIRE_TMUX() \
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed"

TEST(Terminal, ShowsEveryCodePage437Glyph) {
    REQUIRE_TMUX();
    Pane pane(80, 25);
    pane.start_demo();
    std::vector<std::string> rows = pane.rows();
    ASSERT_GE(rows.size(), 10u);
    const std::string glyphs[8] = {
        " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
        " !\"#$%&'()*+,-./0123456789:;<=>?",
        "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
        "`abcdefghijklmnopqrstuvwxyz{|}~⌂",
        "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
        "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
        "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
        "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
    };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[1 + i].substr(0, glyphs[i].size()), glyphs[i]) << "row " << 2 + i;
    // The window beside them: a double frame, a centred title bar and a half shadow.
    EXPECT_EQ(rows[2].substr(rows[2].size() - std::string("Window             ▄").size()), "Window             ▄");
    EXPECT_NE(rows[3].find("║                             ║█"), std::string::npos);
    EXPECT_NE(rows[8].find("▀▀▀▀▀▀▀▀▀▀"), std::string::npos);
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[24], "bottom row" + std::string(69, ' ') + "█");
    pane.keys("q");
    pane.expect_terminal_restored();
}

// The colours of each cell of a captured screen, from the escape sequences tmux writes for it.
struct CellColours {
    int fg = -1, bg = -1;  // -1: the terminal's default
};
std::vector<std::vector<CellColours>> colours_of(const std::string& capture) {
    std::vector<std::vector<CellColours>> rows(1);
    CellColours now;
    for (std::size_t i = 0; i < capture.size();) {
        if (capture[i] == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::size_t end = capture.find('m', i);
            std::vector<int> params;
            std::string body = capture.substr(i + 2, end - i - 2);
            for (std::size_t p = 0; p <= body.size();) {
                std::size_t q = body.find(';', p);
                if (q == std::string::npos) q = body.size();
                params.push_back(q > p ? std::stoi(body.substr(p, q - p)) : 0);
                p = q + 1;
            }
            for (std::size_t k = 0; k < params.size(); ++k) {
                int v = params[k];
                if (v == 0) now = {};
                else if (v >= 30 && v <= 37) now.fg = v - 30;
                else if (v >= 90 && v <= 97) now.fg = v - 90 + 8;
                else if (v == 39) now.fg = -1;
                else if (v >= 40 && v <= 47) now.bg = v - 40;
                else if (v >= 100 && v <= 107) now.bg = v - 100 + 8;
                else if (v == 49) now.bg = -1;
                else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                    (v == 38 ? now.fg : now.bg) = params[k + 2];
                    k += 2;
                }
            }
            i = end + 1;
        } else if (capture[i] == '\n') {
            rows.emplace_back();
            ++i;
        } else {
            rows.back().push_back(now);
            unsigned char lead = static_cast<unsigned char>(capture[i]);
            i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
    }
    return rows;
}

TEST(Terminal, ShowsTheSixteenColoursInTheTerminalsOrder) {
    REQUIRE_TMUX();
    Pane pane(80, 25);
    pane.start_demo();
    auto rows = colours_of(pane.tmux("capture-pane -p -e -t demo"));
    ASSERT_GE(rows.size(), 12u);
    // Text-mode colours 0 to 15 (black, blue, green, cyan, red, magenta, brown, light grey, and the
    // bright eight) as ANSI colours; bright backgrounds are steady colours, not blinking.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(rows[10][colour].bg, ansi[colour]) << "background " << colour;
        EXPECT_EQ(rows[11][colour].fg, ansi[colour]) << "foreground " << colour;
        EXPECT_EQ(rows[11][colour].bg, 0) << "foreground " << colour;
    }
    EXPECT_EQ(pane.tmux("capture-pane -p -e -t demo").find("\x1b[5m"), std::string::npos);  // nothing blinks
    pane.keys("q");
    pane.expect_terminal_restored();
}

TEST(Terminal, EachKeyArrivesAsItsCodeSequence) {
    REQUIRE_TMUX();
    Pane pane(80, 25);
    pane.start_demo();
    struct Case {
        const char* send;  // send-keys arguments: a key name, or -H and the bytes a terminal sends
        const char* code;
    } cases[] = {
        {"Enter", "13"},       {"Escape", "27"},      {"Tab", "9"},          {"BSpace", "8"},
        {"Up", "0,72"},        {"Down", "0,80"},      {"Left", "0,75"},      {"Right", "0,77"},
        {"Home", "0,71"},      {"End", "0,79"},       {"PPage", "0,73"},     {"NPage", "0,81"},
        {"F1", "0,59"},        {"F10", "0,68"},       {"IC", "0,82"},        {"DC", "0,83"},
        {"M-p", "0,25"},       {"M-a", "0,30"},       {"M-d", "0,32"},       {"M-x", "0,45"},
        {"M-v", "0,47"},       {"Escape", "27"},      {"x", "120"},
        {"-H 1b 5b 31 7e", "0,71"},  // Home as xterm sends it, not in its terminfo entry
        {"-H 1b 5b 34 7e", "0,79"},
        {"-H 1b 4f 48", "0,71"},     // application-mode Home and End, and an arrow
        {"-H 1b 4f 46", "0,79"},
        {"-H 1b 4f 41", "0,72"},
        {"-H 1b 5b 48", "0,71"},
        {"-H 1b 5b 46", "0,79"},
        {"-H f8", "0,45"},           // Alt-X with the meta bit
        {"-H 7f", "8"},
        {"-H c3 a9", "130"},         // é typed on a UTF-8 keyboard: its code page byte
    };
    int count = 1;
    for (const Case& c : cases) {
        pane.keys(c.send);
        ++count;
        // One key at a time: the next goes only once this one is decoded, so Esc is never taken
        // as the start of the next key's sequence.
        char expected[32];
        std::snprintf(expected, sizeof expected, "keys %3d:", count);
        ASSERT_TRUE(pane.wait_for_text(expected)) << c.send;
        std::string line = pane.rows()[19];
        std::string last = line.substr(line.find_last_of(' ', line.find_last_not_of(' ')) + 1);
        last = last.substr(0, last.find(' '));
        EXPECT_EQ(last, c.code) << c.send;
    }
    pane.keys("q");
    pane.expect_terminal_restored();
}

TEST(Terminal, LineReadShowsWhatIsTypedWhileTheScreenIsUp) {
    REQUIRE_TMUX();
    Pane pane(80, 25);
    pane.start_demo();
    pane.keys("l");
    pane.wait_for_text("Name:");
    pane.tmux("send-keys -t demo -l abc");
    pane.wait_for_text("Name: abc");
    EXPECT_EQ(pane.flag("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 9 14\n");  // the cursor after it
    pane.keys("BSpace");
    pane.tmux("send-keys -t demo -l defghijk");
    pane.keys("Enter");
    pane.wait_for_text("got [abdefghi] 8");  // at most 8 kept, the rest dropped
    EXPECT_EQ(pane.flag("#{cursor_flag}"), "0\n");
    pane.keys("q");
    pane.expect_terminal_restored();
}

TEST(Terminal, EveryWayOutGivesTheTerminalBack) {
    REQUIRE_TMUX();
    struct Case {
        const char* what;
        const char* key;     // pressed in the demo, or null
        const char* signal;  // sent to the demo, or null
        const char* shows;   // on the normal screen afterwards
    } cases[] = {
        {"return from main", "q", nullptr, "status 0"},
        {"exit from inside", "e", nullptr, "status 3"},
        {"fatal message", "f", nullptr, "\nDamaged archive data in demo\nstatus 1"},
        {"SIGTERM", nullptr, "TERM", "status 143"},
        {"SIGHUP", nullptr, "HUP", "status 129"},
        {"Ctrl-C", "C-c", nullptr, "\n$"},  // the shell drops the rest of the line on an interrupt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pane pane(80, 25);
        pane.start_demo();
        if (c.key) pane.keys(c.key);
        if (c.signal) run_command("kill -" + std::string(c.signal) + " $(cat " + shell_quoted((pane.dir() / "demo.pid").string()) + ")");
        pane.wait_for_text(c.shows);
        EXPECT_EQ(pane.screen().find("console demo"), std::string::npos);  // the full screen is gone
        pane.expect_terminal_restored();
    }
}

TEST(Terminal, RefusesWhatItCannotShow) {
    REQUIRE_TMUX();
    struct Case {
        int width, height;
        const char* term;
        const char* message;  // null: accepted
    } cases[] = {
        {79, 25, "tmux-256color", " Error - program doesnt support cga display ."},
        {80, 23, "tmux-256color", " Error - program doesnt support cga display ."},
        {80, 25, "dumb", " Error - program doesnt support monocrome display ."},
        {80, 24, "tmux-256color", nullptr},
        {100, 30, "screen", nullptr},  // eight colours are enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.term);
        Pane pane(c.width, c.height, c.term);
        pane.type_line(std::string(FRETQUILL_CONSOLE_DEMO) + "; echo status $?");
        if (c.message) {
            pane.wait_for_text(std::string(c.message) + "\nstatus 0");
            continue;
        }
        pane.wait_for_text("keys   1: ready");
        auto rows = pane.rows();
        EXPECT_EQ(rows[0].substr(0, 12), "console demo");  // the grid at the top-left
        EXPECT_EQ(rows[8].substr(0, 6), "αßΓ");
        pane.keys("q");
        pane.wait_for_text("status 0");
    }
}

TEST(Terminal, ResizeRedrawsTheGrid) {
    REQUIRE_TMUX();
    Pane pane(80, 25);
    pane.start_demo();
    pane.tmux("resize-window -t demo -x 40 -y 10");
    pane.wait_for_text("console demo");
    pane.tmux("resize-window -t demo -x 80 -y 25");
    pane.wait_for_text("keys   1: ready");  // row 20 was off the small screen: drawn again
    EXPECT_NE(pane.screen().find("αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"), std::string::npos);
    pane.keys("q");
    pane.expect_terminal_restored();
}

TEST(Terminal, RefusesWhenStandardInputIsNoTerminal) {
    test_support::ScratchDir dir;
    auto result = run_command(FRETQUILL_CONSOLE_DEMO, "q");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "\n Error - program doesnt support monocrome display .\n");
}

}  // namespace
