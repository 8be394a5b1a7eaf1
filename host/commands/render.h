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

}  // namespace host
