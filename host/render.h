// The render command: one audio file through the plug-in into another.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/transport.h"

namespace host {

struct RenderOptions {
    std::string input;
    std::string output;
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
    std::string format;  // empty: the input's
    std::string bits;    // empty: the input's
};

// Throws Failure or LoadError; OUT is only replaced when everything succeeded.
void render(const RenderOptions& options);

// Reads a whole file, e.g. a state chunk; throws Failure.
std::vector<char> readWholeFile(const std::string& path);

}  // namespace host
