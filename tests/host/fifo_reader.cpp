// SPDX-License-Identifier: MIT
#include "tests/host/fifo_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace host_testing {

FifoReader::FifoReader(const std::string& path, size_t keepBytes)
{
    if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("cannot make the FIFO " + path);
    // Open without waiting for a writer; poll then reports nothing until one comes. The
    // host started meanwhile must not inherit this end, or the FIFO never breaks.
    descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open the FIFO " + path);
    reader = std::thread([this, keepBytes] { drain(keepBytes); });
}

FifoReader::~FifoReader()
{
    if (reader.joinable()) finish();
}

void FifoReader::drain(size_t keepBytes)
{
    char buffer[1 << 16];
    int quietPolls = 0;
    while (quietPolls < 3) {
        pollfd wanted = {descriptor, POLLIN, 0};
        const int ready = poll(&wanted, 1, 100);
        if (ready == 0) {
            if (stopping) ++quietPolls;
            continue;
        }
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got > 0) received.append(buffer, static_cast<size_t>(got));
        if ((wanted.revents & POLLHUP) != 0 && got <= 0) break;
        if (keepBytes > 0 && received.size() >= keepBytes) break;
    }
    close(descriptor);
}

std::string FifoReader::finish()
{
    stopping = true;
    reader.join();
    return received;
}

}  // namespace host_testing
