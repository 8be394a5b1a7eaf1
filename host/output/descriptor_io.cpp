// SPDX-License-Identifier: MIT
#include "host/output/descriptor_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/output/interruption.h"
#include "host/text/failure.h"

namespace host {

// Wraps the system calls on descriptors so that an interrupted transfer is resumed unless
// arrivedSignal says the work should end. It also makes temporary files without a name and tells
// whether a descriptor can be written at any position.
bool writeAll(int descriptor, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            // EINTR alone is no reason to stop; only with a signal recorded does the caller get
            // false.
            if (errno == EINTR && arrivedSignal() == 0) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

ssize_t readSome(int descriptor, void* data, size_t size)
{
    for (;;) {
        const ssize_t got = ::read(descriptor, data, size);
        if (got >= 0 || errno != EINTR || arrivedSignal() != 0) return got;
    }
}

int unnamedTemporaryFile(const std::string& purpose)
{
    const char* folder = std::getenv("TMPDIR");
    const std::string place = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    int descriptor = open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // File systems without O_TMPFILE: a name that is removed at once.
        std::string pattern = place + "/hollowtide-host-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        descriptor = mkostemp(name.data(), O_CLOEXEC);
        // The open descriptor keeps the data reachable after the name is gone; closing it frees
        // the space.
        if (descriptor >= 0) unlink(name.data());
    }
    if (descriptor < 0)
        throw Failure(kExitFailed, "cannot make a temporary file in " + place + " for " + purpose + ": " +
                                       std::strerror(errno));
    return descriptor;
}

bool seekable(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFL);
    // lseek succeeds on a file opened for appending, yet writes there go to the end whatever the
    // position, so the flag is tested as well.
    return flags >= 0 && (flags & O_APPEND) == 0 && lseek(descriptor, 0, SEEK_CUR) >= 0;
}

}  // namespace host
