// SPDX-License-Identifier: MIT
// Waits for something to happen in a folder (a file made, opened or moved in) or for a
// started host to exit, whichever comes first, without polling.
#pragma once

#include <string>

#include "tests/host/host_process.h"

namespace host_testing {

class FolderWatch {
public:
    FolderWatch(const std::string& folder, const StartedHost& host);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Blocks until the next event in the folder since the last call (or since the watch
    // began); false once the host has exited, or when the watch could not be set up.
    bool next();
    // Blocks until the file of that name in the folder has been opened times times since
    // the watch began; false as next() is.
    bool opened(const std::string& name, int times);

private:
    int events = -1;
    int hostExit = -1;
    std::string lastOpened;  // the names that the last next() saw opened, each ended by /
};

}  // namespace host_testing
