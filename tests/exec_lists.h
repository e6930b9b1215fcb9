#pragma once
// Starting the built game or a tool from a test: what execve is given.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A program's argument and environment lists as execve takes them: PATH
// set, HOME and the sanitizers' settings passed on, and a name given the
// value "<unset>" left out. The lists point into this object's own strings.
class ExecLists {
public:
    ExecLists(const std::string& binary, const std::vector<std::string>& args,
              std::map<std::string, std::string> env) {
        env.emplace("PATH", "/usr/bin:/bin");
        for (const char* name : {"HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) env.emplace(name, value);
        for (const auto& [k, v] : env)
            if (v != "<unset>") pairs_.push_back(k + "=" + v);
        words_.push_back(binary);
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& p : pairs_) envp_.push_back(p.data());
        envp_.push_back(nullptr);
        for (std::string& w : words_) argv_.push_back(w.data());
        argv_.push_back(nullptr);
    }
    ExecLists(const ExecLists&) = delete;
    ExecLists& operator=(const ExecLists&) = delete;
    char* const* argv() const { return argv_.data(); }
    char* const* envp() const { return envp_.data(); }

private:
    std::vector<std::string> pairs_, words_;
    std::vector<char*> envp_, argv_;
};

}  // namespace testing_support
