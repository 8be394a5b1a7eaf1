// SPDX-License-Identifier: MIT
// A program file (.fxp), built from the input (tests/fuzz/structured_input.h) or any bytes:
// refused with a ProgramFileError, or read into fields that are read again the same from
// the file written of them;
// a chunk read from it is then loaded into the plug-in, which keeps its values normalized.
// The input's last byte chooses: odd, a built file; even, the bytes before it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/structured_input.h"
#include "vst2/program_file/program_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data, data + size - 1);
    if ((data[size - 1] & 1) != 0) {
        FuzzedDataProvider input(data, size - 1);
        bytes = fuzzing::programFile(input);
    }
    vst2::ProgramFile program;
    try {
        program = vst2::readProgramFile(bytes.data(), bytes.size());
    } catch (const vst2::ProgramFileError&) {
        return 0;
    }
    const std::vector<uint8_t> written = vst2::writeProgramFile(program);
    const vst2::ProgramFile again = vst2::readProgramFile(written.data(), written.size());
    // A name that fills its 28 bytes without an end is written cut to kMaxProgramName.
    if (again.name != program.name.substr(0, vst2::kMaxProgramName) || again.chunk != program.chunk || again.pluginId != program.pluginId ||
        again.parameters.size() != program.parameters.size() || again.kind != program.kind)
        std::abort();
    if (program.kind == vst2::ProgramFile::Kind::Chunk) {
        reliability::Session session(VSTPluginMain);
        session.load(program.chunk);
        fuzzing::expectNormalizedValues(session);
    }
    return 0;
}
