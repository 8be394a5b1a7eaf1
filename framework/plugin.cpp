// SPDX-License-Identifier: MIT
#include "framework/plugin.h"

#include <cmath>

namespace rad {

// Keeps each parameter's normalized value in an atomic cell and converts to and from plain values
// through its ParamInfo. The setters and program changes all end in storeNormalized, which clamps,
// stores and then notifies the effect through parameterChanged. The virtual hooks do nothing by
// default, so an effect overrides just those it needs.
void Plugin::prepare(double, int32_t) {}
void Plugin::reset() {}
void Plugin::parameterChanged(int32_t, float) {}
void Plugin::saveExtraState(std::vector<uint8_t>&) {}
void Plugin::loadExtraState(const uint8_t*, uint32_t) {}
bool Plugin::formatParameterValue(int32_t, std::string&, float) { return false; }

// Grows both tables together, so one index serves descriptor and cell; the cell starts at the
// normalized default.
int32_t Plugin::addParameter(const ParamInfo& info)
{
    params.push_back(info);
    paramValues.push_back(std::make_unique<ParamCell>(info.toNormalized(info.defaultValue)));
    return numParameters() - 1;
}

// Callers must pass a valid index and no NaN. The cell is written before the notification, so an
// override that reads it back sees the new value.
void Plugin::storeNormalized(int32_t index, float value)
{
    const float stored = value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value);
    paramValues[static_cast<size_t>(index)]->store(stored, std::memory_order_relaxed);
    parameterChanged(index, params[static_cast<size_t>(index)].toPlain(stored));
}

// A NaN would pass every clamp into the cell and reach the audio path: it is ignored.
void Plugin::setParameterNormalized(int32_t index, float value)
{
    if (!isParameterIndex(index) || std::isnan(value)) return;
    storeNormalized(index, value);
}

float Plugin::getParameterNormalized(int32_t index) const
{
    if (!isParameterIndex(index)) return 0.0f;
    return paramValues[static_cast<size_t>(index)]->load(std::memory_order_relaxed);
}

void Plugin::setParameterPlain(int32_t index, float plain)
{
    if (!isParameterIndex(index) || std::isnan(plain)) return;
    storeNormalized(index, params[static_cast<size_t>(index)].toNormalized(plain));
}

// Unlike the normalized getter, this one does not check the index.
float Plugin::getParameterPlain(int32_t index) const
{
    const auto i = static_cast<size_t>(index);
    return params[i].toPlain(paramValues[i]->load(std::memory_order_relaxed));
}

std::string Plugin::parameterDisplayText(int32_t index) { return displayTextOf(index, getParameterPlain(index)); }

// The effect's own text wins; the descriptor's format is the fallback.
std::string Plugin::displayTextOf(int32_t index, float plain)
{
    std::string text;
    if (formatParameterValue(index, text, plain)) return text;
    return params[static_cast<size_t>(index)].formatValue(plain);
}

bool Plugin::setParameterFromText(int32_t index, const char* text)
{
    if (!isParameterIndex(index) || text == nullptr) return false;
    float plain = 0.0f;
    if (!params[static_cast<size_t>(index)].parseValue(text, plain)) return false;
    setParameterPlain(index, plain);
    return true;
}

// A lock index that names no parameter counts as off.
uint8_t Plugin::activeLockBits() const
{
    // Without an mpeEnabledParam no lock applies.
    if (mpeEnabledParam < 0) return 0;
    const auto isOn = [this](int32_t index) { return isParameterIndex(index) && getParameterPlain(index) >= 0.5f; };
    uint8_t bits = 0;
    if (isOn(lockParam1)) bits |= 1;
    if (isOn(lockParam2)) bits |= 2;
    return bits;
}

// A parameter past the end of paramLockGroups is never locked. A group of 3 is held by either
// lock, a group of 2 only by lockParam2.
bool Plugin::isLocked(int32_t index, uint8_t lockBits) const
{
    return lockBits != 0 && index >= 0 && static_cast<size_t>(index) < paramLockGroups.size() &&
           (paramLockGroups[static_cast<size_t>(index)] & lockBits) != 0;
}

void Plugin::setProgram(int32_t index)
{
    if (!isProgramIndex(index)) return;
    currentProgram = index;
    // Taken once before the loop, so a program that changes a lock parameter cannot alter which
    // values are skipped midway.
    const uint8_t lockBits = activeLockBits();
    const Program& program = programs[static_cast<size_t>(index)];
    // A program with fewer values leaves the remaining parameters as they are.
    const size_t count = std::min(params.size(), program.values.size());
    for (size_t i = 0; i < count; ++i) {
        const auto parameter = static_cast<int32_t>(i);
        if (isLocked(parameter, lockBits)) continue;
        storeNormalized(parameter, params[i].toNormalized(program.values[i]));
    }
    resetPending.store(true, std::memory_order_seq_cst);
}

}  // namespace rad
