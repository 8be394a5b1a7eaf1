// SPDX-License-Identifier: MIT
// The factory presets as the host's program list: the one preset table, written into a
// source of the build by program_list/write_program_list.cpp, every parameter's plain value
// in index order as the bits of its float.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/plugin.h"

namespace vst3 {

struct FactoryProgram {
    const char* name;
    const uint32_t* valueBits;
    size_t valueCount;
};

// In the build's factory_program_table.cpp. Hosts store a program by its index: the table
// keeps its order and grows at the end.
extern const FactoryProgram kFactoryPrograms[];
extern const size_t kFactoryProgramCount;

std::vector<rad::Program> factoryPrograms();

}  // namespace vst3
