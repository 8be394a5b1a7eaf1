// SPDX-License-Identifier: MIT
// Where a format's plug-ins are installed: the folders of its search variable, or its usual
// folders, and the plug-in files in them.
#pragma once

#include <string>
#include <vector>

namespace host {

// The folders of the variable (separated by ':') alone when it is set and not empty, else
// each of underHome below $HOME (when set) and then the others; each named once.
std::vector<std::string> searchFolders(const char* variable, const std::vector<std::string>& underHome,
                                       const std::vector<std::string>& others);

// The regular files ending in extension (e.g. ".so") in the folder and its subfolders,
// sorted by path; none for a folder that cannot be read.
std::vector<std::string> filesIn(const std::string& folder, const std::string& extension);

}  // namespace host
