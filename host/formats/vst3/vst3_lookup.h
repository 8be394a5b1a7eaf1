// SPDX-License-Identifier: MIT
// Where VST 3 bundles are installed, and a bundle found there by its name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// The folders searched for VST 3 bundles, in order: those of VST3_PATH (separated by ':')
// alone when it is set and not empty, else ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3.
std::vector<std::string> vst3Folders();

// The bundle NAME.vst3 (NAME compared without regard to case, with or without ".vst3") in
// the first of the folders, or their subfolders, that has one. Throws Failure when two
// bundles of that folder answer to the name; nothing when none does.
std::optional<std::string> findVst3Bundle(const std::string& name);

}  // namespace host
