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
#include "tests/support/tmux_pane.hpp"

namespace {

using test_support::run_command;
using tmux_pane::colours_of;
using tmux_pane::Pane;
using tmux_pane::shell_quoted;

void start_demo(const Pane& pane) { pane.start_program(FRETQUILL_CONSOLE_DEMO, "keys   1: ready"); }

TEST(Terminal, ShowsEveryCodePage437Glyph) {
    REQUIRE_TMUX();
    Pane pane(80, 25);
    start_demo(pane);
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

TEST(Terminal, ShowsTheSixteenColoursInTheTerminalsOrder) {
    REQUIRE_TMUX();
    Pane pane(80, 25);
    start_demo(pane);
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
    start_demo(pane);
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
    start_demo(pane);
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
        start_demo(pane);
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
    start_demo(pane);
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
