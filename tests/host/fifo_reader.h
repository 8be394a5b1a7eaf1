// SPDX-License-Identifier: MIT
// The reading end of a FIFO, drained on a thread of its own, so that a test can hand the
// FIFO to the host as a file to write. It never blocks the test: when the host leaves
// the FIFO alone (or replaces it), finish() still returns, with what arrived.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace host_testing {

class FifoReader {
public:
    // Makes the FIFO at path and starts reading; keepBytes > 0 closes it after that many
    // bytes, as a reader that goes away early does.
    explicit FifoReader(const std::string& path, size_t keepBytes = 0);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Waits for the writer to close (or for quiet, once the host has ended) and answers
    // the bytes read.
    std::string finish();

private:
    void drain(size_t keepBytes);

    int descriptor = -1;
    std::atomic<bool> stopping{false};
    std::string received;
    std::thread reader;
};

}  // namespace host_testing
