// SPDX-License-Identifier: MIT
// Where presets and program files are, for every format: the factory preset folders and
// the file that --preset names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// Preset and file names compare in ASCII lowercase, whatever the locale.
std::string presetLowercase(std::string text);

// True when the file's name ends in .fxp, in any case: such a file is a program file.
bool namesProgramFile(const std::string& path);

// The folders that hold the factory presets: beside the host (presets/), and where the
// packages install them (../share/hollowtide/presets from the host, /usr/share/...).
std::vector<std::string> presetFolders();

// The file that --preset names: a path (it holds a '/'), or a .fxp file's name, which is
// the file of that name here or else the one in the preset folders (in any case). Nothing
// for a preset's name.
std::optional<std::string> presetFile(const std::string& nameOrFile);

}  // namespace host
