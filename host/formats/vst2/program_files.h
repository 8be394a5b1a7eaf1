// SPDX-License-Identifier: MIT
// Presets and state files of a VST 2.x plug-in: the program files (.fxp) that hosts load
// and save, the plug-in's raw state chunk, and the factory presets installed with the host.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/formats/vst2/effect_host.h"

namespace host {

// True when the file's name ends in .fxp, in any case: such a file is a program file.
bool namesProgramFile(const std::string& path);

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

// The folders that hold the factory presets: beside the host (presets/), and where the
// packages install them (../share/hollowtide/presets from the host, /usr/share/...).
std::vector<std::string> presetFolders();

// The program files in those folders that belong to this plug-in, by name.
std::vector<PresetFile> findPresets(const EffectHost& host);

// The file that --preset names: a path (it holds a '/'), or a .fxp file's name, which is
// the file of that name here or else the one in the preset folders (in any case). Nothing
// for a preset's name.
std::optional<std::string> presetFile(const std::string& nameOrFile);

// Applies --preset: a program file (as presetFile finds it), or the name of a factory
// preset (any case; the file's stem also names it). Throws Failure: 1 for a file that
// cannot be read or is refused, 2 for a name that no preset has.
void applyPreset(const EffectHost& host, const std::string& nameOrFile);

// The info --presets list.
void printPresets(const std::string& pluginPath, std::FILE* out);

}  // namespace host
