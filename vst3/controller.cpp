// SPDX-License-Identifier: MIT
// The controller's side: what the host shows of the parameters and the factory presets.
// Texts and the text-to-value rule are the plug-in's own, those VST 2.x hosts show, and
// each text is of the value asked about, never of the current one.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "vst3/effect.h"
#include "vst3/parameter_ids.h"
#include "vst3/text.h"

namespace vst3 {
namespace {

// Answers the host from two plug-in objects: controller holds the values that the host reads and
// edits here, while processor supplies the parameter descriptions and takes program changes. The
// methods that are given an id try it as a parameter, then as the program change, then as a meter,
// and refuse it or answer 0 when it is none of them. Values cross the interface normalized to 0 to
// 1 and are converted by each parameter's own description. The unit methods offer one root unit,
// which carries the factory presets as its program list.
constexpr const char* kProgramChangeTitle = "Preset";
constexpr const char* kFactoryListName = "Factory";
constexpr const char* kRootUnitName = "Root";

float unitValue(ParamValue normalized)
{
    // NaN is replaced first, because its comparisons are all false and clamp would pass it on. So
    // 1.5 gives 1, -0.2 gives 0 and NaN gives 0.
    return static_cast<float>(std::clamp(std::isnan(normalized) ? 0.0 : normalized, 0.0, 1.0));
}

// A choice has one step between neighbours, a switch one step, a whole number one step
// per number; a continuous value none.
int32_t stepCountOf(const rad::ParamInfo& info)
{
    switch (info.kind) {
    case rad::ParamKind::Bool:
        return 1;
    case rad::ParamKind::Choice:
        // Four choices give 3 steps. The cast comes before the subtraction so that an empty list
        // gives -1, raised to 0, and not a wrapped size_t.
        return std::max(static_cast<int32_t>(info.choices.size()) - 1, 0);
    case rad::ParamKind::Int:
        // A range of 1 to 16 gives 15 steps; fabs keeps the count positive when max lies below
        // min.
        return static_cast<int32_t>(std::lround(std::fabs(info.max - info.min)));
    case rad::ParamKind::Float:
        break;
    }
    return 0;
}

}  // namespace

// The effect's parameters, the program change, then the meters: no index moves when
// meters come.
int32_t Effect::getParameterCount() { return processor->numParameters() + (hasProgramChange() ? 1 : 0) + meterCount(); }

tresult Effect::getParameterInfo(int32_t paramIndex, ParameterInfo& info)
{
    // Cleared whole, so what a branch leaves unset reads as zero, such as the units of the program
    // change or the stepCount of a meter. A refused index leaves a cleared record too.
    std::memset(&info, 0, sizeof info);
    info.unitId = kRootUnitId;
    if (processor->isParameterIndex(paramIndex)) {
        const rad::ParamInfo& param = processor->params[static_cast<size_t>(paramIndex)];
        // A parameter's id is its index, so reordering the parameters would change the ids that
        // hosts have stored in their sessions.
        info.id = static_cast<ParamID>(paramIndex);
        copyText(info.title, param.name);
        copyText(info.shortTitle, param.name);
        copyText(info.units, param.unit);
        info.stepCount = stepCountOf(param);
        info.defaultNormalizedValue = static_cast<double>(param.toNormalized(param.defaultValue));
        info.flags = (param.automatable ? ParameterInfo::kCanAutomate : 0) |
                     (param.kind == rad::ParamKind::Choice ? ParameterInfo::kIsList : 0);
        return kResultOk;
    }
    if (paramIndex == processor->numParameters() && hasProgramChange()) {
        info.id = kProgramChangeId;
        copyText(info.title, kProgramChangeTitle);
        copyText(info.shortTitle, kProgramChangeTitle);
        // The last index is also the number of steps: 8 programs give 7.
        info.stepCount = lastProgram();
        info.defaultNormalizedValue = 0.0;
        info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
        return kResultOk;
    }
    // With 20 parameters and a program change, index 22 is meter 22 - 20 - 1 = 1; without programs
    // it would be meter 2.
    const int32_t meter = paramIndex - processor->numParameters() - (hasProgramChange() ? 1 : 0);
    if (meter >= 0 && meter < meterCount()) {
        const rad::ParamInfo& param = meterParameters[static_cast<size_t>(meter)];
        info.id = kFirstMeterId + static_cast<ParamID>(meter);
        copyText(info.title, param.name);
        copyText(info.shortTitle, param.name);
        copyText(info.units, param.unit);
        info.defaultNormalizedValue = static_cast<double>(param.toNormalized(param.defaultValue));
        info.flags = ParameterInfo::kIsReadOnly;
        return kResultOk;
    }
    return kInvalidArgument;
}

tresult Effect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    // unitValue would turn NaN into 0 and show the text of a value nobody asked about, so NaN is
    // refused before it.
    if (string == nullptr || std::isnan(valueNormalized)) return kInvalidArgument;
    // Building the texts can throw, and no exception may cross the interface into the host; any
    // that occurs becomes kOutOfMemory.
    try {
        const int32_t index = parameterIndexOf(id);
        if (index >= 0) {
            const float plain = controller->params[static_cast<size_t>(index)].toPlain(unitValue(valueNormalized));
            copyText(string, 128, controller->displayTextOf(index, plain));
            return kResultOk;
        }
        if (id == kProgramChangeId && hasProgramChange()) {
            copyText(string, 128, controller->programs[static_cast<size_t>(programAt(valueNormalized))].name);
            return kResultOk;
        }
        if (const rad::ParamInfo* meter = meterParameterOf(id)) {
            copyText(string, 128, meter->formatValue(meter->toPlain(unitValue(valueNormalized))));
            return kResultOk;
        }
        return kInvalidArgument;
    } catch (...) {
        return kOutOfMemory;
    }
}

tresult Effect::getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized)
{
    if (string == nullptr) return kInvalidArgument;
    try {
        const std::string text = utf8Of(string, 128);
        const int32_t index = parameterIndexOf(id);
        if (index >= 0) {
            const rad::ParamInfo& param = controller->params[static_cast<size_t>(index)];
            float plain = 0.0f;
            // Text that does not parse is kResultFalse, an unknown id kInvalidArgument; in both
            // cases valueNormalized keeps what the caller had in it.
            if (!param.parseValue(text.c_str(), plain)) return kResultFalse;
            valueNormalized = static_cast<double>(param.toNormalized(plain));
            return kResultOk;
        }
        if (id == kProgramChangeId && hasProgramChange()) {
            for (int32_t k = 0; k <= lastProgram(); ++k) {
                // The whole name must match, case included, and the first of several equal names
                // wins.
                if (controller->programs[static_cast<size_t>(k)].name != text) continue;
                // Programs are spread evenly over 0 to 1: of 5 programs, index 3 gives 3 / 4 =
                // 0.75. A single program has lastProgram() 0 and would divide by zero, so it is 0.
                valueNormalized = lastProgram() > 0 ? static_cast<double>(k) / lastProgram() : 0.0;
                return kResultOk;
            }
            return kResultFalse;
        }
        if (const rad::ParamInfo* meter = meterParameterOf(id)) {
            float plain = 0.0f;
            if (!meter->parseValue(text.c_str(), plain)) return kResultFalse;
            valueNormalized = static_cast<double>(meter->toNormalized(plain));
            return kResultOk;
        }
        return kInvalidArgument;
    } catch (...) {
        return kOutOfMemory;
    }
}

ParamValue Effect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    const int32_t index = parameterIndexOf(id);
    if (index >= 0) {
        return static_cast<double>(controller->params[static_cast<size_t>(index)].toPlain(unitValue(valueNormalized)));
    }
    // The plain value of the program change is the program's index.
    if (id == kProgramChangeId && hasProgramChange()) return programAt(valueNormalized);
    if (const rad::ParamInfo* meter = meterParameterOf(id)) return static_cast<double>(meter->toPlain(unitValue(valueNormalized)));
    return 0.0;
}

ParamValue Effect::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    // NaN would come through round and clamp unchanged and be handed back as the answer.
    if (std::isnan(plainValue)) return 0.0;
    const int32_t index = parameterIndexOf(id);
    if (index >= 0) {
        return static_cast<double>(
            controller->params[static_cast<size_t>(index)].toNormalized(static_cast<float>(plainValue)));
    }
    if (id == kProgramChangeId && hasProgramChange() && lastProgram() > 0) {
        // Brought to an existing index before the division: with 5 programs, 2.6 becomes 3 / 4 =
        // 0.75 and 9 becomes 4 / 4 = 1. The condition above keeps a single program from dividing
        // by zero.
        return std::clamp(std::round(plainValue), 0.0, static_cast<double>(lastProgram())) / lastProgram();
    }
    if (const rad::ParamInfo* meter = meterParameterOf(id)) {
        return static_cast<double>(meter->toNormalized(static_cast<float>(plainValue)));
    }
    return 0.0;
}

ParamValue Effect::getParamNormalized(ParamID id)
{
    const int32_t index = parameterIndexOf(id);
    if (index >= 0) return static_cast<double>(controller->getParameterNormalized(index));
    if (id == kProgramChangeId && hasProgramChange() && lastProgram() > 0) {
        // The cast comes before the division; between integers, every program but the last would
        // give 0.
        return static_cast<double>(controller->currentProgram) / lastProgram();
    }
    const int32_t meter = meterIndexOf(id);
    if (meter >= 0) return meterValuesShown[static_cast<size_t>(meter)];
    return 0.0;
}

// The host's own edit: the controller's values change and nothing is called back, since
// hosts hold locks around this call that a call back would take again. A meter's value
// comes this way from the processor's reports.
tresult Effect::setParamNormalized(ParamID id, ParamValue value)
{
    if (std::isnan(value)) return kInvalidArgument;
    const int32_t index = parameterIndexOf(id);
    if (index >= 0) {
        // Only the controller's copy changes. VST 3 hosts deliver the value to the processor with
        // the process call.
        controller->setParameterNormalized(index, unitValue(value));
        return kResultOk;
    }
    if (id == kProgramChangeId && hasProgramChange()) {
        const int32_t program = programAt(value);
        // The controller takes the program even when it is chosen again; holdsProgram() guards the
        // processor's change alone.
        controller->setProgram(program);
        // Hosts save the component's state after choosing a program without a block in
        // between (Ardour, for a plug-in it has deactivated or before its engine runs), so
        // the processor takes the program now, as a VST 2.x program change comes from any
        // thread; the same program arriving in process then changes nothing.
        if (!holdsProgram(program)) processor->setProgram(program);
        return kResultOk;
    }
    const int32_t meter = meterIndexOf(id);
    if (meter >= 0) {
        // Kept at float precision, so 0.1 reads back as about 0.1000000015.
        meterValuesShown[static_cast<size_t>(meter)] = static_cast<double>(unitValue(value));
        return kResultOk;
    }
    return kInvalidArgument;
}

// Must agree with getUnitInfo, getSelectedUnit and selectUnit, which know the root unit alone.
int32_t Effect::getUnitCount() { return 1; }

tresult Effect::getUnitInfo(int32_t unitIndex, UnitInfo& info)
{
    if (unitIndex != 0) return kInvalidArgument;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyText(info.name, kRootUnitName);
    // Ties the unit to the list that getProgramListInfo describes. It follows the same condition
    // as getProgramListCount, or the host would be sent to a list that is not offered.
    info.programListId = hasProgramChange() ? kFactoryProgramListId : kNoProgramListId;
    return kResultOk;
}

int32_t Effect::getProgramListCount() { return hasProgramChange() ? 1 : 0; }

tresult Effect::getProgramListInfo(int32_t listIndex, ProgramListInfo& info)
{
    if (listIndex != 0 || !hasProgramChange()) return kInvalidArgument;
    info.id = kFactoryProgramListId;
    copyText(info.name, kFactoryListName);
    info.programCount = lastProgram() + 1;
    return kResultOk;
}

tresult Effect::getProgramName(ProgramListID listId, int32_t programIndex, String128 name)
{
    // Checked before the index reaches programs, so a negative or too large one is refused and
    // never looked up.
    if (listId != kFactoryProgramListId || !controller->isProgramIndex(programIndex) || name == nullptr) {
        return kInvalidArgument;
    }
    copyText(name, 128, controller->programs[static_cast<size_t>(programIndex)].name);
    return kResultOk;
}

// Nothing is offered beyond the program names: this and the two pitch name methods answer
// kResultFalse and leave the caller's buffers as they were.
tresult Effect::getProgramInfo(ProgramListID, int32_t, CString, String128) { return kResultFalse; }
tresult Effect::hasProgramPitchNames(ProgramListID, int32_t) { return kResultFalse; }
tresult Effect::getProgramPitchName(ProgramListID, int32_t, int16_t, String128) { return kResultFalse; }
UnitID Effect::getSelectedUnit() { return kRootUnitId; }
tresult Effect::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }
tresult Effect::getUnitByBus(MediaType, BusDirection, int32_t, int32_t, UnitID&) { return kResultFalse; }
tresult Effect::setUnitProgramData(int32_t, int32_t, IBStream*) { return kNotImplemented; }

}  // namespace vst3
