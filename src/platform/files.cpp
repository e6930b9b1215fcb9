#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

std::string kind_refusal(const std::string& path, mode_t mode) {
    struct stat link;
    const bool through_link = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return std::string("not a regular file but ") + (through_link ? "a link to " : "") + kind_of(mode);
}

std::string in_units(std::size_t bytes) {
    if (bytes < kMiB) return std::to_string((bytes + 1023) / 1024) + " KiB";
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

std::string size_refusal(std::size_t max_bytes) {
    return "larger than the " + in_units(max_bytes) + " such a file may hold";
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

FileRead read_small_file(const std::string& path, std::size_t max_bytes) {
    FileRead r;
    auto refuse = [&](std::string why) {
        r.refusal = std::move(why);
        r.bytes.clear();
        return r;
    };
    // Looked at before it is opened, so that a device is never opened at all;
    // looked at again once open, in case the path changed in between.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        r.missing = errno == ENOENT;
        return refuse(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return refuse(kind_refusal(path, info.st_mode));

    // Not blocking: opening a named pipe with no writer would wait for ever.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return refuse(std::strerror(errno));
    if (::fstat(fd.get(), &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse(kind_refusal(path, info.st_mode));
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > max_bytes) return refuse(size_refusal(max_bytes));

    // One byte more than the file is said to hold, to see whether it grew.
    FileBytes& bytes = r.bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > max_bytes) return refuse(size_refusal(max_bytes));
            bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return r;
}

FileBytes read_asset_file(const std::string& path, std::size_t max_bytes) {
    FileRead r = read_small_file(path, max_bytes);
    if (!r.refusal.empty()) throw LoadError(path, r.refusal);
    return std::move(r.bytes);
}

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and those above it where missing, readable by the user
// alone (as a configuration folder should be).
std::string make_folders(const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? "" : folder + " is not a folder";
    if (errno != ENOENT) return folder + ": " + std::strerror(errno);
    const std::string above = folder_of(folder);
    if (above != folder) {
        const std::string why = make_folders(above);
        if (!why.empty()) return why;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "cannot make " + folder + ": " + std::strerror(errno);
    return "";
}

}  // namespace

std::string write_file_atomically(const std::string& path, const std::string& bytes) {
    const std::string folder = folder_of(path);
    if (std::string why = make_folders(folder); !why.empty()) return why;
    // A name of its own in the same folder (the rename must not cross file
    // systems), so that two writers never share one.
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".new-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return std::string("cannot make a file in ") + folder + ": " + std::strerror(errno);
    const std::string temporary(name.data());
    auto fail = [&](const char* what) {
        const std::string why = std::string(what) + std::strerror(errno);
        ::unlink(temporary.c_str());
        return why;
    };
    {
        const Descriptor guard(fd);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail("cannot write: ");
            }
            done += static_cast<std::size_t>(n);
        }
        // On the disk before it takes the old file's place.
        if (::fsync(fd) != 0) return fail("cannot write: ");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace the file: ");
    // The rename itself reaches the disk with the folder.
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return "";
}

std::string keep_as_backup(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    const std::string backup = path + ".bak";
    if (::rename(path.c_str(), backup.c_str()) != 0)
        return "cannot keep it as " + backup + ": " + std::strerror(errno);
    return "";
}


}  // namespace platform
