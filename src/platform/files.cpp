#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/errors.h"

namespace platform {

namespace {

// What a path that is not a regular file is, in the words of the reason.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

[[noreturn]] void refuse_kind(const std::string& path, mode_t mode) {
    struct stat link;
    const bool through_link = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    throw LoadError(path, std::string("not a regular file but ") + (through_link ? "a link to " : "") + kind_of(mode));
}

std::string in_mib(std::size_t bytes) {
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

[[noreturn]] void refuse_size(const std::string& path, std::size_t max_bytes) {
    throw LoadError(path, "larger than the " + in_mib(max_bytes) + " such a file may hold");
}

// Closes the descriptor however the reading ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileBytes read_asset_file(const std::string& path, std::size_t max_bytes) {
    // Looked at before it is opened, so that a device is never opened at all;
    // looked at again once open, in case the path changed in between.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) throw LoadError(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) refuse_kind(path, info.st_mode);

    // Not blocking: opening a named pipe with no writer would wait for ever.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) throw LoadError(path, std::strerror(errno));
    if (::fstat(fd.get(), &info) != 0) throw LoadError(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) refuse_kind(path, info.st_mode);
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > max_bytes) refuse_size(path, max_bytes);

    // One byte more than the file is said to hold, to see whether it grew.
    FileBytes bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > max_bytes) refuse_size(path, max_bytes);
            bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw LoadError(path, std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void write_file_atomically(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string temp = path + ".XXXXXX";
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0) throw std::runtime_error(std::strerror(errno));
    bool done = false;
    struct RemoveUnlessDone {
        const std::string& temp;
        const bool& done;
        ~RemoveUnlessDone() {
            if (!done) ::unlink(temp.c_str());
        }
    } remove{temp, done};
    {
        const Descriptor fd(raw);
        std::size_t put = 0;
        while (put < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.data() + put, bytes.size() - put);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw std::runtime_error(std::strerror(errno));
            }
            put += static_cast<std::size_t>(n);
        }
        if (::fsync(fd.get()) != 0) throw std::runtime_error(std::strerror(errno));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error(std::strerror(errno));
    done = true;
}

}  // namespace platform
