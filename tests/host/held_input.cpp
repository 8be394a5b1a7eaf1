// SPDX-License-Identifier: MIT
#include "tests/host/held_input.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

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
    // Without a reader the open fails at once; the host opens its IN soon after it starts.
    while ((descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        if (errno != ENXIO || hasEnded(host)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fcntl(descriptor, F_SETFL, 0) == 0;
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
