// SPDX-License-Identifier: MIT
// Runs the hollowtide-host of the tree under test as a user would, under its emulator for
// another target's, and collects what it printed. The system's plug-in folders it sees hold
// only Debian's LV2 core bundles and the peers that the test names (plugin_folders.sh);
// CTest points HOME at an empty folder and empties LV2_PATH and VST_PATH.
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
// The same for a copy of the tree's host elsewhere, e.g. with a presets/ folder of its own.
HostRun runHostCopy(const std::string& program, const std::vector<std::string>& arguments);

// The installed plug-ins (a library or a bundle folder, by its installed path) that the
// hosts started in this scope find in the system's folders, besides the LV2 core bundles.
class InstalledPeers {
public:
    explicit InstalledPeers(std::vector<std::string> paths);
    ~InstalledPeers();
    InstalledPeers(const InstalledPeers&) = delete;
    InstalledPeers& operator=(const InstalledPeers&) = delete;
};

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
