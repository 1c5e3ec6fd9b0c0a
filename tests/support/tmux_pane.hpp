// A private tmux server with one pane of a chosen size, for the end-to-end tests of full-screen
// programs: keys go in through send-keys, the screen comes back through capture-pane (with its
// colours as escape sequences when asked). Each pane starts its own server on a socket in its own
// scratch directory, which is also the shell's working directory, so parallel runs never meet.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.hpp"

namespace tmux_pane {

using test_support::run_command;

inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Polls the condition every 25 ms for up to ten seconds (slow sanitizer builds); true once it holds.
template <class Condition>
bool eventually(Condition holds) {
    for (int i = 0; i < 400; ++i) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

inline bool tmux_installed() { return run_command("tmux -V").exit_status == 0; }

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
        if (eventually([&] { return screen().find(text) != std::string::npos; })) return true;
        ADD_FAILURE() << "never showed \"" << text << "\"; the screen:\n" << screen();
        return false;
    }
    // Runs the command line in the pane's shell, its terminal modes noted first and its exit status
    // shown after it as "status N"; waits until the screen shows ready_text.
    void start_program(const std::string& command_line, const std::string& ready_text) const {
        type_line("stty -g > modes.before; " + command_line + "; echo status $?");
        wait_for_text(ready_text);
    }
    // After the program has ended: the shell's normal screen is back with its modes as they were.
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
    if (!tmux_pane::tmux_installed()) GTEST_SKIP() << "tmux is not installed"

// The colours of each cell of a captured screen, from the escape sequences tmux writes for it.
struct CellColours {
    int fg = -1, bg = -1;  // -1: the terminal's default
};
inline std::vector<std::vector<CellColours>> colours_of(const std::string& capture) {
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

}  // namespace tmux_pane
