// SPDX-License-Identifier: MIT
// A state or preset file read whole, within a bound.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// The most a state or preset file may hold: plug-in states run to kilobytes (HOLLOW TIDE's
// to a few hundred bytes), and one that embeds a sample library is no state for the command
// line; the bound keeps /dev/zero or a runaway file from filling the memory.
constexpr size_t kLargestStateFile = 16 << 20;

// Who named a file: the user (it may also be a pipe, as --state <(...) is), or a search of a
// folder (only a regular file is opened, never a FIFO that would wait for its writer).
enum class FileSource { Named, Found };

// Reads a whole state or preset file; throws Failure naming it for a folder, a file larger
// than kLargestStateFile, or a found one that is no regular file.
std::vector<char> readWholeFile(const std::string& path, FileSource source = FileSource::Named);

}  // namespace host
