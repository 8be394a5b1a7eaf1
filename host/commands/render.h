// SPDX-License-Identifier: MIT
// The render command: one audio file through the plug-in into another, or several into
// a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/commands/progress_bar.h"
#include "host/session/transport.h"

namespace host {

struct RenderOptions {
    std::string input;   // "-": standard input
    std::string output;  // "-": standard output
    std::string plugin;
    TransportSettings transport;
    int32_t blockSize = 512;
    std::vector<std::string> settings;            // ID=TEXT
    std::vector<std::string> normalizedSettings;  // ID=V, the host value from 0 to 1
    bool clamp = false;                           // values outside a range are clamped, not refused
    std::vector<std::pair<std::string, std::string>> changes;  // --at BEAT ID=TEXT
    std::string preset;                           // a factory preset's name or a .fxp file
    std::string stateIn;
    std::string stateOut;
    std::string format;  // empty: OUT's extension, else the input's
    std::string bits;    // empty: the input's where the container holds it
    bool dither = true;  // for integer outputs of 16 bits or fewer
    ProgressShown progress = ProgressShown::onTerminalWhenSlow;
    bool quiet = false;  // no summary line
};

// Throws Failure or LoadError; OUT is only replaced when everything succeeded. Prints one
// line on standard error that says what was written, unless quiet.
void render(const RenderOptions& options);

// Renders each input into the folder (made when missing) under its own name (with --format's extension when
// given), one line each, going on after a file that fails; answers the exit status: 0,
// or the highest one of the files that failed. Throws for what ends them all.
int renderIntoFolder(const RenderOptions& options, const std::vector<std::string>& inputs, const std::string& folder);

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
