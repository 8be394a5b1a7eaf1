// SPDX-License-Identifier: MIT
// The names that installed libraries report, each library asked in a process of its own,
// so that one that crashes, hangs or exits when loaded cannot take the host with it.
#pragma once

#include <string>
#include <vector>

namespace host {

// How long a library may take to load and report its names; one that takes longer is
// taken for one that hangs, and killed.
constexpr int kScanSeconds = 10;

struct ScannedLibrary {
    std::vector<std::string> names;  // its effect and product names; none for no VST 2.x plug-in
    std::string failure;             // why it gave no answer, e.g. "it did not answer within 10 s"
};

// What each library answers, in the order of paths; several are asked at a time. A file
// that is no library for this processor is answered without a process.
std::vector<ScannedLibrary> scanLibraries(const std::vector<std::string>& paths);

}  // namespace host
