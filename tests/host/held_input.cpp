// SPDX-License-Identifier: MIT
#include "tests/host/held_input.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "tests/host/folder_watch.h"

namespace host_testing {

HeldInput::HeldInput(const std::string& fifo, std::string content) : path(fifo), bytes(std::move(content))
{
    if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("cannot make the FIFO " + path);
    // A host that has gone answers a write with EPIPE rather than ending the test.
    signal(SIGPIPE, SIG_IGN);
}

HeldInput::~HeldInput() { release(); }

bool HeldInput::connect(const StartedHost& host)
{
    // The FIFO held open both ways lets the host's open of its IN complete; once the watch
    // has seen that open beside this one, the writing end alone is kept, so that a host
    // that has gone answers a write with EPIPE.
    const size_t slash = path.find_last_of('/');
    FolderWatch watch(path.substr(0, slash), host);
    const int both = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (both < 0) return false;
    if (watch.opened(path.substr(slash + 1), 2)) descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    close(both);
    return descriptor >= 0;
}

bool HeldInput::feed(size_t count)
{
    if (descriptor < 0 || sent == bytes.size()) return false;
    const size_t end = std::min(bytes.size(), sent + count);
    while (sent < end) {
        const ssize_t written = write(descriptor, bytes.data() + sent, end - sent);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        sent += static_cast<size_t>(written);
    }
    return true;
}

void HeldInput::release()
{
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

}  // namespace host_testing
