// SPDX-License-Identifier: MIT
// A program file (.fxp), built from the input ('CcnK', a size, 'FPCh' with a chunk of the
// plug-in's layout or 'FxCk' with values, each field now and then a lie) or any bytes:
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

namespace {

void appendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

std::vector<uint8_t> programFile(FuzzedDataProvider& input)
{
    const char* const kinds[] = {"FPCh", "FxCk", "FBCh", "FxBk", "Junk"};
    const bool chunkKind = input.ConsumeBool();
    const char* kind = input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.PickValueInArray(kinds) : chunkKind ? "FPCh" : "FxCk";
    std::vector<uint8_t> content;
    const std::vector<uint8_t> chunk = chunkKind ? fuzzing::stateChunk(input) : std::vector<uint8_t>{};
    const auto values = input.ConsumeIntegralInRange<uint32_t>(0, 40);
    if (chunkKind) {
        appendBigEndian(content, fuzzing::maybeLying(input, static_cast<uint32_t>(chunk.size())));
        content.insert(content.end(), chunk.begin(), chunk.end());
    } else {
        for (uint32_t n = 0; n < values; ++n) {
            const float value = static_cast<float>(fuzzing::interestingNumber(input, 0.0, 1.0));
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            appendBigEndian(content, bits);
        }
    }
    std::vector<uint8_t> file = {'C', 'c', 'n', 'K'};
    appendBigEndian(file, fuzzing::maybeLying(input, static_cast<uint32_t>(56 + content.size() - 8)));
    file.insert(file.end(), kind, kind + 4);
    appendBigEndian(file, 1);
    appendBigEndian(file, input.ConsumeBool() ? 0x4C763154 : input.ConsumeIntegral<uint32_t>());  // 'Lv1T'
    appendBigEndian(file, input.ConsumeIntegral<uint32_t>());
    appendBigEndian(file, chunkKind ? input.ConsumeIntegral<uint32_t>() : fuzzing::maybeLying(input, values));
    std::vector<uint8_t> name = input.ConsumeBytes<uint8_t>(28);
    name.resize(28);
    file.insert(file.end(), name.begin(), name.end());
    file.insert(file.end(), content.begin(), content.end());
    if (input.ConsumeIntegralInRange<int>(0, 15) == 0) file.resize(input.ConsumeIntegralInRange<size_t>(0, file.size()));
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data, data + size - 1);
    if ((data[size - 1] & 1) != 0) {
        FuzzedDataProvider input(data, size - 1);
        bytes = programFile(input);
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
