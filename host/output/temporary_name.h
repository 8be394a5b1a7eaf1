// SPDX-License-Identifier: MIT
// The hidden name that an output is written under beside its destination until it is
// complete: ".NAME.hollowtide-PID.XXXXXX". A run that ends before it can remove its file
// (SIGKILL, a crash, a power cut) leaves one whose PID no longer runs, and the next run that
// writes into that folder removes it.
#pragma once

#include <string>

namespace host {

// The mkostemp pattern for a temporary file beside destination, for this process.
std::string temporaryPattern(const std::string& destination);

// Removes the temporary files in folder that this user's runs left, whose process is gone.
void removeStaleTemporaries(const std::string& folder);

}  // namespace host
