// SPDX-License-Identifier: MIT
// What ends a command early: one line for the user and the exit status that goes with it.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

enum ExitStatus : int {
    kExitFailed = 1,     // a file could not be read or written, or the plug-in refused something
    kExitUsage = 2,      // the command line asks for something that cannot be done
    kExitBadPlugin = 3,  // the library or bundle is no usable plug-in for this processor
};

// status is an ExitStatus, or 128 + the number of the signal that ended the work.
struct Failure : std::runtime_error {
    Failure(int exitStatus, const std::string& message) : std::runtime_error(message), status(exitStatus) {}
    int status;
};

}  // namespace host
