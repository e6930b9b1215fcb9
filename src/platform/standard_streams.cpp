#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void hold_standard_descriptors_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // No /dev/null (a bare container): a descriptor on the root folder
        // that only names it holds the number just as well, and any write to
        // it fails at once rather than landing somewhere.
        if (opened < 0) opened = ::open("/", O_PATH | O_DIRECTORY);
        if (opened < 0) continue;
        // The lowest free number is this one, since those below it are open;
        // moved there all the same, in case that ever differs.
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace platform
