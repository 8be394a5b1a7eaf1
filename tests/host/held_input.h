// SPDX-License-Identifier: MIT
// A FIFO that the host reads as its IN, written by the test as it chooses: the host
// renders what it was given and then waits for more, so a render cannot end before the
// test lets it, however fast the machine.
#pragma once

#include <cstddef>
#include <string>

#include "tests/host/host_process.h"

namespace host_testing {

class HeldInput {
public:
    // Makes the FIFO at path, to carry bytes (a whole audio file).
    HeldInput(const std::string& path, std::string bytes);
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // Opens the writing end once the host has opened the FIFO; false if it ended first.
    bool connect(const StartedHost& host);
    // Writes the next count bytes; false when none are left or the host stopped reading.
    bool feed(size_t count);
    // Closes the writing end: the host reads the end of its input.
    void release();

private:
    std::string path;
    std::string bytes;
    size_t sent = 0;
    int descriptor = -1;
};

}  // namespace host_testing
