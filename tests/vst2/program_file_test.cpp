// SPDX-License-Identifier: MIT
// The VST 2.x program files: the factory presets as the build wrote them, read field by
// field against the file layout and loaded into the built library as a host loads them;
// and the reader's refusal of files that are not whole programs.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effect/factory_presets.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "vst2/program_file/program_file.h"

namespace {

using testing_support::FakeHost;
using testing_support::LoadedEffect;
using testing_support::PluginLibrary;
using vst2::ProgramFile;

// A file that can't be opened is reported as a failure but doesn't stop the test, and the result
// is then empty. Callers have to cope with that: one asserts a minimum size, the other passes the
// bytes to a reader that refuses empty input.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Reads four bytes, so offset + 3 must lie inside the vector. Each byte is widened to uint32_t
// before the shift, which keeps a high first byte out of a signed int. The bytes 00 00 04 4C give
// 1100.
uint32_t bigEndianAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) << 24 | static_cast<uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes[offset + 2]) << 8 | static_cast<uint32_t>(bytes[offset + 3]);
}

// Builds the string from a range, so NUL bytes are kept and padded fields can be compared in full.
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// The effect with the preset's plain values set one by one, as a host sets parameters.
struct PresetByHand {
    // The effect is a member and so already exists when the body runs, which presetPlainValues
    // needs. The position of a value in the list is its parameter index.
    explicit PresetByHand(const hollowtide::FactoryPreset& preset)
    {
        const std::vector<float> values = hollowtide::presetPlainValues(preset, effect);
        for (size_t i = 0; i < values.size(); ++i) effect.setParameterPlain(static_cast<int32_t>(i), values[i]);
    }
    HOLLOWTIDE effect;
};

TEST(FactoryProgramFiles, EveryFieldFollowsTheLayout)
{
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        SCOPED_TRACE(std::string(preset.name));
        const std::vector<uint8_t> file = readFile(HOLLOWTIDE_PRESETS_DIR "/" + std::string(preset.fileStem) + ".fxp");
        // The header takes 60 bytes: 56 of fixed fields and 4 for the chunk length. The fixed
        // offsets below can't be read from a shorter file.
        ASSERT_GE(file.size(), 60u);
        PresetByHand byHand(preset);
        const std::vector<uint8_t>& chunk = byHand.effect.getChunk();

        EXPECT_EQ(textAt(file, 0, 4), "CcnK");
        // The size field leaves out the magic and itself, 8 bytes in all, while the length at 56
        // counts only the chunk. A file of 100 bytes holds 92 here and 40 there.
        EXPECT_EQ(bigEndianAt(file, 4), file.size() - 8);
        EXPECT_EQ(textAt(file, 8, 4), "FPCh");
        EXPECT_EQ(bigEndianAt(file, 12), 1u);
        // These are the bytes of 0x4C763154, the uniqueID the library's record reports.
        EXPECT_EQ(textAt(file, 16, 4), "Lv1T");
        EXPECT_EQ(bigEndianAt(file, 20), 1100u);
        EXPECT_EQ(bigEndianAt(file, 24), 23u);
        std::string name(preset.name);
        name.resize(28, '\0');
        EXPECT_EQ(textAt(file, 28, 28), name);
        EXPECT_EQ(bigEndianAt(file, 56), file.size() - 60);
        // The chunk must match byte for byte what the effect writes now, so a preset file left
        // over from an earlier chunk format fails here.
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 60, file.end()), chunk);
    }
}

TEST(FactoryProgramFiles, LoadedThroughEffSetChunkTheyGiveTheValuesSetOneByOne)
{
    FakeHost host;
    PluginLibrary library;
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        SCOPED_TRACE(std::string(preset.name));
        std::vector<uint8_t> file = readFile(HOLLOWTIDE_PRESETS_DIR "/" + std::string(preset.fileStem) + ".fxp");
        const ProgramFile program = vst2::readProgramFile(file.data(), file.size());
        ASSERT_EQ(program.kind, ProgramFile::Kind::Chunk);
        EXPECT_EQ(program.name, preset.name);

        // A new instance for each preset keeps the values of the one before from hiding a
        // parameter that the chunk failed to set.
        LoadedEffect effect(library, FakeHost::callback);
        ASSERT_NE(effect.get(), nullptr);
        // The program is const and the dispatcher takes a writable pointer, hence the copy. Index
        // 1 marks the chunk as a single program and not a bank.
        std::vector<uint8_t> chunk = program.chunk;
        ASSERT_EQ(effect.dispatch(vst2::effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
        const PresetByHand byHand(preset);
        // Values are compared as bits and not as floats, so the chunk and the setter have to agree
        // to the last bit, even on the sign of zero.
        for (int32_t i = 0; i < effect->numParams; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(effect->getParameter(effect.get(), i)),
                      std::bit_cast<uint32_t>(byHand.effect.getParameterNormalized(i)))
                << byHand.effect.params[static_cast<size_t>(i)].id;
    }
}

TEST(ProgramFile, ParameterListsAndLongNamesRoundTrip)
{
    ProgramFile program;
    program.kind = ProgramFile::Kind::Parameters;
    program.pluginId = 0x41424344;
    program.pluginVersion = 7;
    program.parameterCount = 3;
    program.name = "A name longer than twenty-seven characters";
    program.parameters = {0.0f, 0.25f, 1.0f};
    const std::vector<uint8_t> bytes = vst2::writeProgramFile(program);
    // A parameter list has no length word, so its values start at 56 and three of them make 68
    // bytes. The second value is therefore at offset 60.
    ASSERT_EQ(bytes.size(), 56u + 4u * 3u);
    EXPECT_EQ(textAt(bytes, 8, 4), "FxCk");
    EXPECT_EQ(bigEndianAt(bytes, 56 + 4), std::bit_cast<uint32_t>(0.25f));
    // The name field is 28 bytes from offset 28, and its last byte is kept for the NUL. Longer
    // names are cut to 27 characters, which is what the reader returns below.
    EXPECT_EQ(bytes[28 + 27], 0);  // the name stays NUL-terminated

    const ProgramFile read = vst2::readProgramFile(bytes.data(), bytes.size());
    EXPECT_EQ(read.kind, ProgramFile::Kind::Parameters);
    EXPECT_EQ(read.pluginId, 0x41424344);
    EXPECT_EQ(read.pluginVersion, 7);
    EXPECT_EQ(read.name, program.name.substr(0, 27));
    EXPECT_EQ(read.parameters, program.parameters);
}

// One way of damaging a good file. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores. spoil is a plain function pointer, so its
// lambda can't capture anything.
struct BrokenFile {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
};

// Overwrites four bytes in place, highest first, and does not check that offset + 3 is inside the
// vector. The value 6 is written as 00 00 00 06.
void setBigEndian(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int k = 0; k < 4; ++k) bytes[offset + static_cast<size_t>(k)] = static_cast<uint8_t>(value >> (24 - 8 * k));
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenFile. Without it a failing row would be printed as raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

class RefusedProgramFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(RefusedProgramFile, IsRefusedWithAReason)
{
    // The kind is left at its default, and the rows below count on that being a chunk program.
    // With five chunk bytes the file is 65 bytes long.
    ProgramFile program;
    program.pluginId = 0x4C763154;
    program.parameterCount = 2;
    program.name = "Whole";
    program.chunk = {1, 2, 3, 4, 5};
    std::vector<uint8_t> bytes = vst2::writeProgramFile(program);
    // The file has to be readable before it is spoiled; otherwise the refusal below could have
    // some other cause than the row's damage.
    ASSERT_NO_THROW(vst2::readProgramFile(bytes.data(), bytes.size()));
    GetParam().spoil(bytes);
    EXPECT_THROW(vst2::readProgramFile(bytes.data(), bytes.size()), vst2::ProgramFileError);
}

// The rows change the 65-byte file built above. A chunk length of 6 is one more than the file
// holds, and 0xFFFFFFFF would wrap to 59 if 60 were added in 32 bits. As a parameter list, two
// values need 64 bytes, so the same file is one byte too long.
INSTANTIATE_TEST_SUITE_P(
    Layout, RefusedProgramFile,
    testing::Values(
        BrokenFile{"Empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        BrokenFile{"CutInTheHeader", [](std::vector<uint8_t>& b) { b.resize(40); }},
        BrokenFile{"CutInTheChunk", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        BrokenFile{"TrailingBytes", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        BrokenFile{"OtherMagic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        BrokenFile{"SizeFieldTooLarge", [](std::vector<uint8_t>& b) { setBigEndian(b, 4, 0xFFFFFFF0u); }},
        BrokenFile{"ChunkLengthTooLarge", [](std::vector<uint8_t>& b) { setBigEndian(b, 56, 6); }},
        BrokenFile{"ChunkLengthHuge", [](std::vector<uint8_t>& b) { setBigEndian(b, 56, 0xFFFFFFFFu); }},
        BrokenFile{"BankOfPrograms", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 8, "FBCh", 4); }},
        BrokenFile{"UnknownKind", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 8, "Junk", 4); }},
        BrokenFile{"ParameterListOfTheWrongLength", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 8, "FxCk", 4); }},
        BrokenFile{"NegativeParameterCount",
                   [](std::vector<uint8_t>& b) {
                       // The kind is changed first, because the parameter count decides the
                       // expected length only in a parameter list. The count 0xFFFFFFFF reads as
                       // -1 in a signed 32-bit field.
                       std::memcpy(b.data() + 8, "FxCk", 4);
                       setBigEndian(b, 24, 0xFFFFFFFFu);
                   }}),
    [](const testing::TestParamInfo<BrokenFile>& row) { return std::string(row.param.name); });

}  // namespace
