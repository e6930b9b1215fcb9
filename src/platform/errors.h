#pragma once
// The one kind of failure the game reports: a file it needs could not be
// read. The message names the file and the reason the library gave.

#include <stdexcept>
#include <string>

namespace platform {

class LoadError : public std::runtime_error {
public:
    LoadError(const std::string& path, const std::string& reason)
        : std::runtime_error("cannot load " + path + ": " + reason), path_(path), reason_(reason) {}
    const std::string& path() const { return path_; }
    // Why, without the file's name.
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// A failure of the multimedia layer itself (no display, no window).
class SystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
