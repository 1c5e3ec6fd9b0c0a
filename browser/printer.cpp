// The printer is the spooler's `lp`, found on the PATH and fed on its standard input through a pipe.
// Its own output (job numbers, complaints) goes to /dev/null, since the screen is ours. A spooler
// that is missing, that stops reading or that exits with a failure is a failed write, as a printer
// that is off line would be. SIGPIPE is ignored by the program (start-up), so a spooler that goes
// away shows as a failed write instead of ending the program; the spooler itself gets the default
// back.
#include "browser/printer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "browser/file_input.hpp"
#include "browser/file_output.hpp"
#include "browser/screens.hpp"

extern char** environ;

namespace browser {
namespace {

// The spooler's process and the pipe to its standard input; waits for it when it goes out of scope
// if nobody did.
class Spooler {
public:
    Spooler() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        char name[] = "lp";
        char* argv[] = {name, nullptr};
        if (posix_spawnp(&pid_, name, &actions, &attributes, argv, environ) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[0]);
        if (pid_ > 0) input_ = ends[1];
        else ::close(ends[1]);
    }
    ~Spooler() { finish(); }
    Spooler(const Spooler&) = delete;
    Spooler& operator=(const Spooler&) = delete;

    bool started() const { return input_ >= 0; }

    bool write(const char* bytes, std::size_t count) { return write_all(input_, bytes, count); }

    // Ends the input and waits for the spooler; true when it took the job (exit status 0).
    bool finish() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        if (pid_ <= 0) return false;
        int status = 0;
        pid_t waited;
        do waited = ::waitpid(pid_, &status, 0);
        while (waited < 0 && errno == EINTR);
        pid_ = -1;
        return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

}  // namespace

int print_text_file(const char* file_name) {
    TextReader text(file_name);
    if (!text.is_open()) report_fatal("Cant Open File For Printing");
    Spooler printer;
    if (!printer.started()) return -1;
    // Chunks go out by their length: every byte of the text reaches the printer as it stands.
    char chunk[CHUNK_CHARS + 2];
    for (std::size_t length; (length = text.read_chunk(chunk)) > 0;)
        if (!printer.write(chunk, length)) return -1;
    return printer.finish() ? 0 : -1;
}

}  // namespace browser
