// SPDX-License-Identifier: MIT
// The factory presets as the library carries them: each one's name, its comment and the
// state chunk that sets its values, the same bytes as its VST 2.x program file holds. The build writes
// the table from the effect's presets (preset_table/write_preset_table.cpp); a preset's
// index in it is its load key, which never changes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace clap {

struct FactoryPreset {
    const char* name;
    const char* description;
    const uint8_t* chunk;
    size_t chunkSize;
};

extern const FactoryPreset kFactoryPresets[];
extern const size_t kFactoryPresetCount;

}  // namespace clap
