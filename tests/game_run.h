#pragma once
// Runs the built game as a player starts it, with exactly the environment
// given, and collects what it said and how it ended.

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

#include "binary_run.h"
#include "support.h"

namespace testing_support {

struct GameRun {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string stderr_text;
    double seconds = 0;
};

// Starts the game in `dir` with exactly `env` as its environment (plus PATH
// and HOME), sends SIGTERM after `play_for` seconds if it is still running,
// and waits at most 20 seconds for it in all.
inline GameRun start_game(const std::filesystem::path& dir, std::map<std::string, std::string> env,
                          double play_for) {
    TempDir out;
    const std::filesystem::path err = out.path() / "stderr";
    // The player's own settings stay out of the tests: an empty folder
    // unless the test names one.
    env.emplace("XDG_CONFIG_HOME", (out.path() / "config").string());
    const ExecLists lists(FIZZMOOR_BINARY, {}, std::move(env));

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (!freopen(err.c_str(), "w", stderr)) _exit(126);
        execve(FIZZMOOR_BINARY, lists.argv(), lists.envp());
        _exit(127);
    }
    GameRun r;
    int raw = 0;
    bool signalled = false;
    for (;;) {
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (done == pid) {
            r.seconds = elapsed;
            break;
        }
        if (!signalled && elapsed > play_for) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        if (elapsed > 20) kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.stderr_text = read_file(err);
    return r;
}

inline bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace testing_support
