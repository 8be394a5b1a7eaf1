// SPDX-License-Identifier: MIT
// HOLLOW TIDE's state in the other format's file: its VST 2.x program files and its LV2
// state hold the same chunk, so each build takes the other's file through the host.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

// True when the file's name ends in .ttl, in any case: such a file is an LV2 state.
bool namesLv2StateFile(const std::string& path);

// The chunk of a HOLLOW TIDE program file (FPCh); throws Failure (status 1) for another
// plug-in's, one of parameter values or bytes that are no program file.
std::vector<char> ownChunkOfProgramFile(const std::vector<char>& bytes, const std::string& path);

// The chunk of a HOLLOW TIDE LV2 state; throws Failure (status 1) for another plug-in's,
// one without the chunk or bytes that are no LV2 state.
std::vector<char> ownChunkOfLv2State(const std::vector<char>& bytes, const std::string& path);

// The plain value of each parameter, by id, that a HOLLOW TIDE chunk holds (the chunk
// begins "MPCP", a version and a count; each entry is the id's length, the id, the plain
// value and, from version 2, the normalized one, little-endian): what the LV2 build's
// control ports hold once it is restored. Nothing for bytes that are no such chunk.
std::vector<std::pair<std::string, float>> ownChunkValues(const std::vector<char>& chunk);

}  // namespace host
