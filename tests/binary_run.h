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
    env.emplace("PATH", "/usr/bin:/bin");
    for (const char* name : {"HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.emplace(name, value);
    std::vector<std::string> pairs;
    for (const auto& [k, v] : env) pairs.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& p : pairs) envp.push_back(p.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings{binary};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        if (!freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr)) _exit(126);
        execve(binary.c_str(), argv.data(), envp.data());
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
