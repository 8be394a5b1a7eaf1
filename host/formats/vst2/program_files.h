// SPDX-License-Identifier: MIT
// Presets and state files of a VST 2.x plug-in: the program files (.fxp) that hosts load
// and save, the plug-in's raw state chunk, and the factory presets installed with the host.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/formats/vst2/effect_host.h"
#include "host/session/preset_files.h"

namespace host {

// Loads a state file into the plug-in: a program file (FPCh or FxCk, for this plug-in's
// id) or the raw chunk. Returns what it held, e.g. "program "Kick Duck" (a 412-byte
// chunk)"; throws Failure with status 1 when the file cannot be read or is refused.
std::string loadStateFile(const EffectHost& host, const std::string& path);

// The plug-in's state as a file of that name holds it: a program file named after the
// file (FPCh for a plug-in that saves chunks, else FxCk), or the raw chunk.
std::vector<char> stateFileBytes(const EffectHost& host, const std::string& path);

struct PresetFile {
    std::string name;  // the program's name
    std::string path;
};

// The program files in those folders that belong to this plug-in, by name.
std::vector<PresetFile> findPresets(const EffectHost& host);

// Applies --preset: a program file (as presetFile finds it), or the name of a factory
// preset (any case; the file's stem also names it). Throws Failure: 1 for a file that
// cannot be read or is refused, 2 for a name that no preset has.
void applyPreset(const EffectHost& host, const std::string& nameOrFile);

}  // namespace host
