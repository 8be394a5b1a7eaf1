// SPDX-License-Identifier: MIT
#include "vst3/factory_programs.h"

#include <bit>

namespace vst3 {

// Turns the build's preset table into program objects, keeping table order because hosts store an
// index, and restoring each value bit for bit as the float that was written.
std::vector<rad::Program> factoryPrograms()
{
    std::vector<rad::Program> programs;
    for (size_t p = 0; p < kFactoryProgramCount; ++p) {
        const FactoryProgram& program = kFactoryPrograms[p];
        rad::Program made{program.name, {}};
        for (size_t i = 0; i < program.valueCount; ++i) made.values.push_back(std::bit_cast<float>(program.valueBits[i]));
        programs.push_back(std::move(made));
    }
    return programs;
}

}  // namespace vst3
