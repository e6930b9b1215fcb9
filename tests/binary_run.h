#pragma once
// Running the built game as a player would, from a test: its arguments, the
// environment it gets, what it prints on each stream, how it ended and how
// long it took. The game gets only the environment it is given (plus PATH,
// HOME and the sanitizers' settings), and is killed if it outlives its time.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "exec_lists.h"
#include "support.h"

namespace testing_support {

struct BinaryRun {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
    double seconds = 0;
    bool timed_out = false;
};

inline BinaryRun run_binary(const std::string& binary, const std::vector<std::string>& args,
                            std::map<std::string, std::string> env = {},
                            const std::filesystem::path& cwd = std::filesystem::current_path(), double limit = 30) {
    TempDir out;
    const std::filesystem::path out_path = out.path() / "stdout", err_path = out.path() / "stderr";
    const ExecLists lists(binary, args, std::move(env));

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        if (!freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr)) _exit(126);
        execve(binary.c_str(), lists.argv(), lists.envp());
        _exit(127);
    }
    BinaryRun r;
    int raw = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (done == pid) break;
        if (r.seconds > limit && !r.timed_out) {
            kill(pid, SIGKILL);
            r.timed_out = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

// The text's lines, without their line ends.
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        out.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return out;
}

}  // namespace testing_support
