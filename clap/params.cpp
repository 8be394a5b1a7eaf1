// SPDX-License-Identifier: MIT
// The parameters extension: the plug-in's parameters in their table's order, with plain
// values in their own units, and the plug-in's own texts for them.
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "clap/instance.h"

namespace clap {
namespace {

// Copies as much of text as fits, ending it with a NUL, never cutting a UTF-8 sequence.
void copyText(const std::string& text, char* buffer, size_t capacity)
{
    size_t length = text.size() < capacity ? text.size() : capacity - 1;
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

uint32_t flagsOf(const rad::ParamInfo& info)
{
    uint32_t flags = info.automatable ? kParamIsAutomatable : 0;
    if (info.kind != rad::ParamKind::Float) flags |= kParamIsStepped;
    if (info.kind == rad::ParamKind::Choice) flags |= kParamIsEnum;
    return flags;
}

// The effect's parameter, or the meter as a read-only one, behind an id; or null.
const rad::ParamInfo* parameterOf(const Instance& instance, Id id)
{
    if (isParamId(*instance.plugin, id)) return &instance.plugin->params[id];
    const int32_t meter = instance.meterIndexOf(id);
    return meter < 0 ? nullptr : &instance.meterParameters[static_cast<size_t>(meter)];
}

uint32_t count(const Plugin* record)
{
    const Instance& instance = instanceOf(record);
    return static_cast<uint32_t>(instance.plugin->numParameters()) + static_cast<uint32_t>(instance.meterParameters.size());
}

bool getInfo(const Plugin* record, uint32_t index, ParamInfo* info)
{
    const rad::ParamInfo* found = info == nullptr ? nullptr : parameterOf(instanceOf(record), index);
    if (found == nullptr) return false;
    const rad::ParamInfo& param = *found;
    *info = ParamInfo{};
    info->id = index;
    info->flags = isParamId(*instanceOf(record).plugin, index) ? flagsOf(param) : kParamIsReadonly;
    copyText(param.name, info->name, sizeof info->name);
    info->minValue = static_cast<double>(param.min);
    info->maxValue = static_cast<double>(param.max);
    info->defaultValue = static_cast<double>(param.defaultValue);
    return true;
}

bool getValue(const Plugin* record, Id id, double* value)
{
    const Instance& instance = instanceOf(record);
    if (value == nullptr) return false;
    if (isParamId(*instance.plugin, id)) {
        *value = static_cast<double>(instance.plugin->getParameterPlain(static_cast<int32_t>(id)));
        return true;
    }
    const int32_t meter = instance.meterIndexOf(id);
    if (meter < 0) return false;
    *value = static_cast<double>(instance.meterDecibels[static_cast<size_t>(meter)].load(std::memory_order_relaxed));
    return true;
}

bool valueToText(const Plugin* record, Id id, double value, char* buffer, uint32_t capacity)
{
    const Instance& instance = instanceOf(record);
    const rad::ParamInfo* found = parameterOf(instance, id);
    if (buffer == nullptr || capacity == 0 || found == nullptr || !std::isfinite(value)) return false;
    try {
        const rad::ParamInfo& param = *found;
        const auto plain = static_cast<float>(value);
        std::string text;
        if (!isParamId(*instance.plugin, id) || !instance.plugin->formatParameterValue(static_cast<int32_t>(id), text, plain)) {
            text = param.formatValue(plain);
        }
        if (!param.unit.empty()) text += " " + param.unit;
        copyText(text, buffer, capacity);
        return true;
    } catch (...) {
        return false;
    }
}

bool textToValue(const Plugin* record, Id id, const char* text, double* value)
{
    const rad::ParamInfo* param = parameterOf(instanceOf(record), id);
    if (text == nullptr || value == nullptr || param == nullptr) return false;
    float plain = 0.0f;
    if (!param->parseValue(text, plain)) return false;
    *value = static_cast<double>(plain);
    return true;
}

// Parameter values arrive here while the plug-in is not processing; they take effect at
// once, as at their frame in process. The editor's gestures leave here too.
void flush(const Plugin* record, const InputEvents* in, const OutputEvents* out)
{
    Instance& instance = instanceOf(record);
    instance.gestures.send(out);
    if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
    const uint32_t size = in->size(in);
    for (uint32_t i = 0; i < size; ++i) {
        const EventHeader* event = in->get(in, i);
        if (event != nullptr && event->type == kEventParamValue) instance.apply(*event);
    }
}

}  // namespace

const PluginParams kParams = {count, getInfo, getValue, valueToText, textToValue, flush};

}  // namespace clap
