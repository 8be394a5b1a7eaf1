// SPDX-License-Identifier: MIT
// Runs the hollowtide-host of the tree under test as a user would, under its emulator for
// another target's, and collects what it printed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host_testing {

struct HostRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Where the host's standard input comes from and its standard output and error go (a
// file, a FIFO, a terminal); empty: nothing, and files that finishHost collects.
struct Streams {
    std::string in;
    std::string out;
    std::string err;
};

HostRun runHost(const std::vector<std::string>& arguments, const Streams& streams = {});

// Starts the host without waiting; finishHost waits for it and collects its output.
struct StartedHost {
    pid_t pid = -1;
    std::string outPath, errPath;
    bool collectOut = true;
    bool collectErr = true;
};
StartedHost startHost(const std::vector<std::string>& arguments, const std::string& scratchFolder,
                      const Streams& streams = {});
// Whether the host has exited, without collecting it: finishHost still can.
bool hasEnded(const StartedHost& started);
HostRun finishHost(const StartedHost& started);

}  // namespace host_testing
