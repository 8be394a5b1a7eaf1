// SPDX-License-Identifier: MIT
#include "vst2/program_file/program_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "framework/four_char_code.h"

namespace vst2 {
namespace {

// Converts one program between a ProgramFile in memory and its bytes, over one layout: a 56-byte
// header, then either a length-prefixed chunk or a run of 4-byte floats. The writer appends the
// fields in file order, while the reader picks them out by the offsets below, so both must change
// together. Reading checks magic, kind and total size before it fills anything, then the content's
// own length before it copies the content.
constexpr int32_t kFileMagic = rad::fourCharCode("CcnK");
constexpr int32_t kChunkKind = rad::fourCharCode("FPCh");
constexpr int32_t kParametersKind = rad::fourCharCode("FxCk");
constexpr int32_t kBankChunkKind = rad::fourCharCode("FBCh");
constexpr int32_t kBankParametersKind = rad::fourCharCode("FxBk");
constexpr int32_t kFormatVersion = 1;

// Byte offsets of the fields.
constexpr size_t kByteSizeAt = 4;
constexpr size_t kKindAt = 8;
constexpr size_t kPluginIdAt = 16;
constexpr size_t kPluginVersionAt = 20;
constexpr size_t kParameterCountAt = 24;
constexpr size_t kNameAt = 28;
constexpr size_t kNameSize = 28;
constexpr size_t kContentAt = 56;
constexpr size_t kChunkAt = kContentAt + 4;

void appendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    // Shifting the value, not copying its memory, gives the same order on any processor:
    // 0x12345678 goes out as 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t readBigEndian(const uint8_t* bytes)
{
    // Each byte is widened to unsigned before its shift; as a promoted int, a first byte of 0x80
    // or more would reach the sign bit.
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

int32_t readInt(const uint8_t* bytes) { return static_cast<int32_t>(readBigEndian(bytes)); }

}  // namespace

std::string fourCharText(int32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(code) >> shift) & 0xFF);
        // Bytes from 0x80 up fail this test whether char is signed (negative, below 0x20) or
        // unsigned (above 0x7E).
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

std::vector<uint8_t> writeProgramFile(const ProgramFile& program)
{
    const bool chunk = program.kind == ProgramFile::Kind::Chunk;
    // The chunk's extra 4 bytes are its length field. A 10-byte chunk gives 14 here, a 70-byte
    // file and a size field of 62.
    const size_t contentSize = chunk ? 4 + program.chunk.size() : 4 * program.parameters.size();
    std::vector<uint8_t> out;
    out.reserve(kContentAt + contentSize);
    appendBigEndian(out, static_cast<uint32_t>(kFileMagic));
    // The size field leaves out the magic and itself, hence the 8.
    appendBigEndian(out, static_cast<uint32_t>(kContentAt + contentSize - 8));
    appendBigEndian(out, static_cast<uint32_t>(chunk ? kChunkKind : kParametersKind));
    appendBigEndian(out, kFormatVersion);
    appendBigEndian(out, static_cast<uint32_t>(program.pluginId));
    appendBigEndian(out, static_cast<uint32_t>(program.pluginVersion));
    // Written as given, not taken from parameters.size(): for the Parameters kind the two must
    // agree, or readProgramFile refuses the file.
    appendBigEndian(out, static_cast<uint32_t>(program.parameterCount));
    uint8_t name[kNameSize] = {};
    // The array starts zeroed and at most 27 of its 28 bytes are filled, so the stored name always
    // ends in a zero.
    std::memcpy(name, program.name.data(), std::min(program.name.size(), kMaxProgramName));
    out.insert(out.end(), name, name + kNameSize);
    if (chunk) {
        appendBigEndian(out, static_cast<uint32_t>(program.chunk.size()));
        out.insert(out.end(), program.chunk.begin(), program.chunk.end());
    } else {
        for (const float value : program.parameters) appendBigEndian(out, std::bit_cast<uint32_t>(value));
    }
    return out;
}

ProgramFile readProgramFile(const uint8_t* bytes, size_t size)
{
    // The length test comes first so that fewer than 4 bytes are never read as a magic.
    if (size < 4 || readInt(bytes) != kFileMagic) throw ProgramFileError("not a VST 2.x program file (no 'CcnK' header)");
    if (size < kContentAt)
        throw ProgramFileError("it has " + std::to_string(size) + " bytes, fewer than the " + std::to_string(kContentAt) +
                               " of the header");
    const int32_t kind = readInt(bytes + kKindAt);
    if (kind == kBankChunkKind || kind == kBankParametersKind)
        throw ProgramFileError("a bank of programs ('" + fourCharText(kind) + "'), not one program");
    if (kind != kChunkKind && kind != kParametersKind)
        throw ProgramFileError("unknown kind '" + fourCharText(kind) + "'; a program file holds 'FPCh' or 'FxCk'");
    // Size is at least 56 here, so the subtraction cannot wrap. The message adds 8 in 64 bits
    // because a field near the 32-bit maximum would wrap.
    if (readBigEndian(bytes + kByteSizeAt) != size - 8)
        throw ProgramFileError("its size field says " + std::to_string(readBigEndian(bytes + kByteSizeAt) + 8ULL) +
                               " bytes, the file has " + std::to_string(size));

    ProgramFile program;
    program.pluginId = readInt(bytes + kPluginIdAt);
    program.pluginVersion = readInt(bytes + kPluginVersionAt);
    program.parameterCount = readInt(bytes + kParameterCountAt);
    const auto* name = reinterpret_cast<const char*>(bytes + kNameAt);
    // Bounded by the field, so a name that fills all 28 bytes without a zero is still read
    // correctly.
    program.name.assign(name, strnlen(name, kNameSize));

    if (kind == kChunkKind) {
        program.kind = ProgramFile::Kind::Chunk;
        // A file of 56 to 59 bytes passes the header checks but has no whole length field; this
        // also keeps size - kChunkAt from wrapping.
        if (size < kChunkAt) throw ProgramFileError("the file ends before its chunk's length");
        const uint32_t length = readBigEndian(bytes + kContentAt);
        if (length != size - kChunkAt)
            throw ProgramFileError("its chunk length says " + std::to_string(length) + " bytes, the file holds " +
                                   std::to_string(size - kChunkAt));
        program.chunk.assign(bytes + kChunkAt, bytes + size);
        return program;
    }
    program.kind = ProgramFile::Kind::Parameters;
    // The negative test precedes the unsigned cast, and the product is 64-bit so a huge count
    // cannot wrap into a match. Three parameters need exactly 12 bytes after the header.
    if (program.parameterCount < 0 || static_cast<uint64_t>(program.parameterCount) * 4 != size - kContentAt)
        throw ProgramFileError("it names " + std::to_string(program.parameterCount) + " parameters, the file holds " +
                               std::to_string(size - kContentAt) + " bytes of values");
    for (int32_t i = 0; i < program.parameterCount; ++i)
        program.parameters.push_back(std::bit_cast<float>(readBigEndian(bytes + kContentAt + 4 * static_cast<size_t>(i))));
    return program;
}

}  // namespace vst2
