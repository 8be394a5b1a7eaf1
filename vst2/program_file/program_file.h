// SPDX-License-Identifier: MIT
// The VST 2.x program file (.fxp): one program of one plug-in, as hosts load and save it.
// Every integer is big-endian whatever the processor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vst2 {

struct ProgramFile {
    enum class Kind { Chunk, Parameters };  // 'FPCh': the plug-in's own chunk; 'FxCk': normalized values

    Kind kind = Kind::Chunk;
    int32_t pluginId = 0;
    int32_t pluginVersion = 0;
    int32_t parameterCount = 0;
    std::string name;               // at most kMaxProgramName characters
    std::vector<uint8_t> chunk;     // Chunk: the bytes of effGetChunk with index 1
    std::vector<float> parameters;  // Parameters: one value per parameter in index order
};

inline constexpr size_t kMaxProgramName = 27;

// Thrown by readProgramFile with what is wrong with the bytes.
class ProgramFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A four-character code as text, e.g. 'Lv1T'; a byte that is no printable ASCII shows as '?'.
std::string fourCharText(int32_t code);

// The file's bytes; a longer name is cut to kMaxProgramName characters.
std::vector<uint8_t> writeProgramFile(const ProgramFile& program);
// Checks the magic, the kind and every length against the file's size; throws
// ProgramFileError. The plug-in id is the caller's to compare.
ProgramFile readProgramFile(const uint8_t* bytes, size_t size);

}  // namespace vst2
