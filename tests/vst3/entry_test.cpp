// SPDX-License-Identifier: MIT
// The bundle as a host scans it: the factory, its one class, the interfaces an instance
// answers, the buses and the parameters with their fixed ids.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "effect/factory_presets.h"
#include "effect/hollowtide.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;

// Loads the built module and holds what it tells a scanning host to fixed values, from the factory
// down to one instance's interfaces, buses and parameters. Module does the entry and the exit
// around each test, and Plugin makes the instance through the factory and keeps one pointer for
// each interface. Expected parameter values come from a HOLLOWTIDE made in the test itself, so the
// module is compared with the effect's own table. Calls with a bad index, id or interface are
// checked for the refusal and, where an object was asked for, for a cleared pointer.
TEST(Vst3Entry, FactoryDescribesOneEffectClass)
{
    Module module;
    IPluginFactory2* factory = module.factory();
    ASSERT_NE(factory, nullptr);
    PFactoryInfo factoryInfo = {};
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Lorvane");
    EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);

    PClassInfo2 info = {};
    ASSERT_EQ(factory->getClassInfo2(0, &info), kResultOk);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "HOLLOW TIDE");
    EXPECT_STREQ(info.subCategories, "Fx|Dynamics");
    EXPECT_STREQ(info.vendor, "Lorvane");
    EXPECT_STREQ(info.version, "1.1.0");
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    PClassInfo plain = {};
    ASSERT_EQ(factory->getClassInfo(0, &plain), kResultOk);
    // Both versions of the class info must name the same class. The id is raw bytes that may
    // contain zeros, so it is compared with memcmp and not as a string.
    EXPECT_EQ(std::memcmp(plain.cid, info.cid, sizeof info.cid), 0);
    // With one class, 0 is the only valid index; both the first one past it and a negative one are
    // refused.
    EXPECT_EQ(factory->getClassInfo(1, &plain), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(-1, &info), kInvalidArgument);

    // A class id or interface that the module does not have makes nothing.
    TUID unknown = {};
    // Starts non-null, so the null checked below shows that the factory cleared the pointer
    // itself.
    void* object = &plain;
    EXPECT_EQ(factory->createInstance(unknown, kIComponentIid.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    object = &plain;
    // The class exists here and only the interface is unknown, so the refusal comes from a
    // different cause than the one above.
    EXPECT_EQ(factory->createInstance(info.cid, kIBStreamIid.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

// Every interface of the object, and each base in its chain, answers with the pointer of
// that interface; FUnknown with the component's.
TEST(Vst3Entry, InstanceAnswersEveryInterfaceItHas)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    ASSERT_NE(plugin.units, nullptr);
    ASSERT_NE(plugin.requirements, nullptr);
    const struct {
        const Iid& iid;
        void* expected;
    } cases[] = {
        {kFUnknownIid, plugin.component},       {kIPluginBaseIid, plugin.component},
        {kIComponentIid, plugin.component},     {kIAudioProcessorIid, plugin.processor},
        {kIEditControllerIid, plugin.controller}, {kIUnitInfoIid, plugin.units},
        {kIProcessContextRequirementsIid, plugin.requirements},
    };
    for (const auto& each : cases) {
        // Asks through three different pointers, so an interface has to come back as the same
        // address whichever one the host holds: 7 interfaces by 3 pointers, 21 queries.
        for (FUnknown* asked : {static_cast<FUnknown*>(plugin.component), static_cast<FUnknown*>(plugin.controller),
                                static_cast<FUnknown*>(plugin.processor)}) {
            void* found = nullptr;
            ASSERT_EQ(asked->queryInterface(each.iid.data(), &found), kResultOk);
            EXPECT_EQ(found, each.expected);
            // Each successful query adds a reference, which is given back here so that the
            // instance can end.
            static_cast<FUnknown*>(found)->release();
        }
    }
    void* found = &module;
    EXPECT_EQ(plugin.component->queryInterface(kIBStreamIid.data(), &found), kNoInterface);
    EXPECT_EQ(found, nullptr);
    // The two bases lie at different addresses in the object, so a query that answered with the
    // wrong base's pointer would fail the comparisons above.
    EXPECT_NE(static_cast<void*>(plugin.processor), static_cast<void*>(plugin.component));
}

TEST(Vst3Entry, OneStereoBusEachWayAndTheLatency)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    plugin.start();
    EXPECT_EQ(plugin.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(plugin.component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(plugin.component->getBusCount(kEvent, kInput), 0);
    for (BusDirection dir : {kInput, kOutput}) {
        BusInfo bus = {};
        ASSERT_EQ(plugin.component->getBusInfo(kAudio, dir, 0, bus), kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
        EXPECT_EQ(textOf(bus.name), dir == kInput ? "Input" : "Output");
        // Index 1 is the first past the single bus, and there are no event buses, so even index 0
        // is refused for them.
        EXPECT_EQ(plugin.component->getBusInfo(kAudio, dir, 1, bus), kInvalidArgument);
        EXPECT_EQ(plugin.component->getBusInfo(kEvent, dir, 0, bus), kInvalidArgument);
        SpeakerArrangement arrangement = 0;
        EXPECT_EQ(plugin.processor->getBusArrangement(dir, 0, arrangement), kResultOk);
        EXPECT_EQ(arrangement, kStereo);
    }
    EXPECT_EQ(plugin.processor->getLatencySamples(), 64u);
    EXPECT_EQ(plugin.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(plugin.processor->canProcessSampleSize(kSample64), kResultFalse);
    // Only the masked bits are required; the plug-in may ask for more.
    EXPECT_EQ(plugin.requirements->getProcessContextRequirements() & 0x4CCu, 0x4CCu);
    TUID controllerClass = {};
    // No separate controller class is named, because the component itself answers for the
    // controller interface.
    EXPECT_NE(plugin.component->getControllerClassId(controllerClass), kResultOk);
}

// The ids are the parameter table's indices, the program change 1000 (the meters, after
// it, have a test of their own): sessions and automation that hosts saved name them so.
TEST(Vst3Entry, ParametersWithFixedIdsStepsAndFlags)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    const HOLLOWTIDE table;
    // Three follow the table: the program change at index kNumParams, then the meters. Index
    // kNumParams + 3 is therefore the first one refused below.
    ASSERT_EQ(plugin.controller->getParameterCount(), hollowtide::kNumParams + 3);
    for (int32_t i = 0; i < hollowtide::kNumParams; ++i) {
        const rad::ParamInfo& expected = table.params[static_cast<size_t>(i)];
        const ParameterInfo info = plugin.info(i);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(textOf(info.title), expected.name);
        EXPECT_EQ(textOf(info.shortTitle), expected.name);
        EXPECT_EQ(textOf(info.units), expected.unit);
        EXPECT_EQ(info.unitId, kRootUnitId);
        // Masked, so that list or other flags on the same parameter do not fail the check.
        EXPECT_EQ(info.flags & ParameterInfo::kCanAutomate, ParameterInfo::kCanAutomate);
        // The table's float is widened to double, which is exact, so equality needs no tolerance.
        EXPECT_EQ(info.defaultNormalizedValue, static_cast<double>(expected.toNormalized(expected.defaultValue)));
    }
    const struct {
        int32_t index;
        // One less than the number of values: 6 means seven choices, 1 a switch and 0 a continuous
        // parameter.
        int32_t stepCount;
        bool list;
    } steps[] = {{hollowtide::kOutput, 0, false},   {hollowtide::kRate, 6, true}, {hollowtide::kShape, 4, true},
                 {hollowtide::kPumpOn, 1, false},    {hollowtide::kLimiter, 1, false},
                 {hollowtide::kRelease, 0, false}};
    for (const auto& step : steps) {
        const ParameterInfo info = plugin.info(step.index);
        EXPECT_EQ(info.stepCount, step.stepCount) << step.index;
        EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, step.list) << step.index;
    }
    const ParameterInfo program = plugin.info(hollowtide::kNumParams);
    EXPECT_EQ(program.id, 1000u);
    // One step fewer than there are presets, so a preset added to the table changes the count
    // expected here too.
    EXPECT_EQ(program.stepCount, static_cast<int32_t>(std::size(hollowtide::kFactoryPresets)) - 1);
    // Compared whole and not masked, so the program change must not carry kCanAutomate.
    EXPECT_EQ(program.flags, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList);
    EXPECT_EQ(program.unitId, kRootUnitId);
    ParameterInfo beyond = {};
    EXPECT_EQ(plugin.controller->getParameterInfo(hollowtide::kNumParams + 3, beyond), kInvalidArgument);
    EXPECT_EQ(plugin.controller->getParameterInfo(-1, beyond), kInvalidArgument);
}

// A module entered twice is left twice; an exit without an entry is refused.
TEST(Vst3Entry, ModuleEntriesAndExitsPair)
{
    Module module;
    auto* entry = reinterpret_cast<bool (*)(void*)>(module.symbol("ModuleEntry"));
    auto* exit = reinterpret_cast<bool (*)()>(module.symbol("ModuleExit"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(exit, nullptr);
    // Module has entered once already, so the count runs 2, 1, 0, then a refused exit, and back to
    // 1 for the exit that Module makes.
    EXPECT_TRUE(entry(nullptr));
    EXPECT_TRUE(exit());
    EXPECT_TRUE(exit());   // the module's own entry
    EXPECT_FALSE(exit());  // none left
    EXPECT_TRUE(entry(nullptr));  // for the module's own exit at the end
}

// Scanners release the factory once more than they took it: it stays, the same object, for
// every later call.
TEST(Vst3Entry, FactoryOutlivesReleasesBeyondItsReferences)
{
    Module module;
    auto* getFactory = reinterpret_cast<IPluginFactory* (*)()>(module.symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    IPluginFactory* first = getFactory();
    ASSERT_NE(first, nullptr);
    // One reference was taken and five are released, four more than owed.
    for (int n = 0; n < 5; ++n) first->release();
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->countClasses(), 1);
    // An instance made after the surplus releases shows that the factory still works, not just
    // that its address is unchanged.
    Plugin plugin(module);
    EXPECT_TRUE(plugin.valid());
    again->release();
}

}  // namespace
