// SPDX-License-Identifier: MIT
// The factory presets as the host's program list: named in the table's order, chosen
// through the program change in process or on the controller, giving the values of the
// VST 2.x build's program files, without a call back into the host.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effect/factory_presets.h"
#include "effect/hollowtide.h"
#include "tests/vst3/vst3_host.h"
#include "vst2/program_file/program_file.h"

namespace {

using namespace vst3_testing;

constexpr ParamID kProgramChange = 1000;
constexpr int32_t kLastProgram = static_cast<int32_t>(std::size(hollowtide::kFactoryPresets)) - 1;

std::vector<uint8_t> programFileChunk(const hollowtide::FactoryPreset& preset)
{
    const std::string path = std::string(HOLLOWTIDE_PRESETS_DIR) + "/" + std::string(preset.fileStem) + ".fxp";
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return vst2::readProgramFile(bytes.data(), bytes.size()).chunk;
}

// A host that records what the plug-in asks of it.
struct RecordingHandler final : IComponentHandler {
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return ++references; }
    uint32_t release() override { return --references; }
    tresult beginEdit(ParamID) override { return ++calls, kResultOk; }
    tresult performEdit(ParamID, ParamValue) override { return ++calls, kResultOk; }
    tresult endEdit(ParamID) override { return ++calls, kResultOk; }
    tresult restartComponent(int32_t) override { return ++calls, kResultOk; }
    uint32_t references = 1;
    int calls = 0;
};

TEST(Vst3Presets, OneProgramListOfTheRootUnitInTheTablesOrder)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    ASSERT_NE(plugin.units, nullptr);
    ASSERT_EQ(plugin.units->getUnitCount(), 1);
    UnitInfo unit = {};
    ASSERT_EQ(plugin.units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(plugin.units->getUnitInfo(1, unit), kInvalidArgument);
    ASSERT_EQ(plugin.units->getProgramListCount(), 1);
    ProgramListInfo list = {};
    ASSERT_EQ(plugin.units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.programCount, kLastProgram + 1);
    UnitInfo root = {};
    plugin.units->getUnitInfo(0, root);
    EXPECT_EQ(root.programListId, list.id);

    for (int32_t k = 0; k <= kLastProgram; ++k) {
        const std::string expected(hollowtide::kFactoryPresets[k].name);
        String128 name = {};
        ASSERT_EQ(plugin.units->getProgramName(list.id, k, name), kResultOk);
        EXPECT_EQ(textOf(name), expected);
        String128 shown = {};
        ASSERT_EQ(plugin.controller->getParamStringByValue(kProgramChange, static_cast<double>(k) / kLastProgram, shown),
                  kResultOk);
        EXPECT_EQ(textOf(shown), expected);
        ParamValue value = -1.0;
        std::u16string typed = utf16Of(expected);
        ASSERT_EQ(plugin.controller->getParamValueByString(kProgramChange, typed.data(), value), kResultOk);
        EXPECT_EQ(plugin.controller->normalizedParamToPlain(kProgramChange, value), k);
    }
    String128 name = {};
    EXPECT_EQ(plugin.units->getProgramName(list.id, kLastProgram + 1, name), kInvalidArgument);
    EXPECT_EQ(plugin.units->getProgramName(list.id + 1, 0, name), kInvalidArgument);
    EXPECT_EQ(plugin.units->getProgramName(list.id, -1, name), kInvalidArgument);
}

// Each preset chosen in process, in a block without frames as hosts send a choice, leaves
// the state that the VST 2.x build's program file of the preset holds.
TEST(Vst3Presets, ChosenInProcessTheyGiveTheProgramFilesValues)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    plugin.start();
    for (int32_t step = 1; step <= kLastProgram + 1; ++step) {
        const int32_t k = step % (kLastProgram + 1);
        ParameterChanges changes;
        changes.add(kProgramChange, 0, static_cast<double>(k) / kLastProgram);
        ASSERT_EQ(plugin.process(nullptr, nullptr, nullptr, nullptr, 0, &changes), kResultOk);
        EXPECT_EQ(plugin.state(), programFileChunk(hollowtide::kFactoryPresets[k])) << hollowtide::kFactoryPresets[k].name;
    }
}

// A program sent again while the values still are its own changes nothing, the sound
// goes on as if it had not come; after an edit it brings the program's values back.
TEST(Vst3Presets, TheSameProgramAgainRestoresItOnlyAfterEdits)
{
    Module module;
    std::vector<float> outputs[2];
    for (const bool again : {false, true}) {
        Plugin plugin(module);
        ASSERT_TRUE(plugin.valid());
        plugin.start();
        std::vector<float> in(256, 0.8f), left(256), right(256);
        for (int32_t block = 0; block < 8; ++block) {
            ParameterChanges choose;
            if (block == 0 || again) choose.add(kProgramChange, 0, 5.0 / kLastProgram);
            ASSERT_EQ(plugin.process(in.data(), in.data(), left.data(), right.data(), 256, &choose), kResultOk);
            outputs[again].insert(outputs[again].end(), left.begin(), left.end());
        }
        ParameterChanges edit;
        edit.add(hollowtide::kDepth, 0, 0.125);
        ASSERT_EQ(plugin.process(nullptr, nullptr, nullptr, nullptr, 0, &edit), kResultOk);
        ParameterChanges choose;
        choose.add(kProgramChange, 0, 5.0 / kLastProgram);
        ASSERT_EQ(plugin.process(nullptr, nullptr, nullptr, nullptr, 0, &choose), kResultOk);
        EXPECT_EQ(plugin.state(), programFileChunk(hollowtide::kFactoryPresets[5]));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// A program chosen on the controller is in the component's state at once, active or not
// and before any block: hosts save that state without a block in between (Ardour does for a
// deactivated plug-in). A state loaded after it wins, as a reopened session's does.
TEST(Vst3Presets, ChosenOnTheControllerTheStateHoldsItBeforeAnyBlock)
{
    Module module;
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "not active");
        Plugin plugin(module);
        ASSERT_TRUE(plugin.valid());
        if (active) {
            plugin.start();
        } else {
            ASSERT_EQ(plugin.component->initialize(nullptr), kResultOk);
            ASSERT_EQ(plugin.controller->initialize(nullptr), kResultOk);
        }
        ASSERT_EQ(plugin.controller->setParamNormalized(kProgramChange, 9.0 / kLastProgram), kResultOk);
        EXPECT_EQ(plugin.state(), programFileChunk(hollowtide::kFactoryPresets[9]));

        ASSERT_EQ(plugin.controller->setParamNormalized(kProgramChange, 5.0 / kLastProgram), kResultOk);
        const std::vector<uint8_t> saved = programFileChunk(hollowtide::kFactoryPresets[3]);
        MemoryStream stream(saved);
        ASSERT_EQ(plugin.component->setState(&stream), kResultOk);
        EXPECT_EQ(plugin.state(), saved);
    }
}

// On the controller a program sets every value the host then reads, and the plug-in
// calls nothing back: hosts hold locks around setParamNormalized and setComponentState.
TEST(Vst3Presets, ChosenOnTheControllerItsValuesShowWithoutACallBack)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    RecordingHandler handler;
    ASSERT_EQ(plugin.component->initialize(nullptr), kResultOk);
    ASSERT_EQ(plugin.controller->initialize(nullptr), kResultOk);
    ASSERT_EQ(plugin.controller->setComponentHandler(&handler), kResultOk);
    EXPECT_EQ(handler.references, 2u);

    const HOLLOWTIDE table;
    const hollowtide::FactoryPreset& preset = hollowtide::kFactoryPresets[9];
    const std::vector<float> values = hollowtide::presetPlainValues(preset, table);
    ASSERT_EQ(plugin.controller->setParamNormalized(kProgramChange, 9.0 / kLastProgram), kResultOk);
    EXPECT_EQ(plugin.controller->getParamNormalized(kProgramChange), 9.0 / kLastProgram);
    for (int32_t i = 0; i < hollowtide::kNumParams; ++i) {
        const rad::ParamInfo& info = table.params[static_cast<size_t>(i)];
        EXPECT_EQ(plugin.controller->getParamNormalized(static_cast<ParamID>(i)),
                  static_cast<double>(info.toNormalized(values[static_cast<size_t>(i)])))
            << info.name;
    }
    MemoryStream stream(programFileChunk(hollowtide::kFactoryPresets[3]));
    ASSERT_EQ(plugin.controller->setComponentState(&stream), kResultOk);
    EXPECT_EQ(handler.calls, 0);

    // The handler is held until the last terminate.
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
    EXPECT_EQ(handler.references, 2u);
    EXPECT_EQ(plugin.controller->terminate(), kResultOk);
    EXPECT_EQ(handler.references, 1u);
}

}  // namespace
