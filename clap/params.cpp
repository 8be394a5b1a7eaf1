// SPDX-License-Identifier: MIT
// The parameters extension: the plug-in's parameters in their table's order, with plain
// values in their own units, and the plug-in's own texts for them.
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

// The 23 parameters; the meters, read-only, will follow them.
uint32_t count(const Plugin* record) { return static_cast<uint32_t>(instanceOf(record).plugin->numParameters()); }

bool getInfo(const Plugin* record, uint32_t index, ParamInfo* info)
{
    const rad::Plugin& plugin = *instanceOf(record).plugin;
    if (info == nullptr || !isParamId(plugin, index)) return false;
    const rad::ParamInfo& param = plugin.params[index];
    *info = ParamInfo{};
    info->id = index;
    info->flags = flagsOf(param);
    copyText(param.name, info->name, sizeof info->name);
    info->minValue = static_cast<double>(param.min);
    info->maxValue = static_cast<double>(param.max);
    info->defaultValue = static_cast<double>(param.defaultValue);
    return true;
}

bool getValue(const Plugin* record, Id id, double* value)
{
    const rad::Plugin& plugin = *instanceOf(record).plugin;
    if (value == nullptr || !isParamId(plugin, id)) return false;
    *value = static_cast<double>(plugin.getParameterPlain(static_cast<int32_t>(id)));
    return true;
}

bool valueToText(const Plugin* record, Id id, double value, char* buffer, uint32_t capacity)
{
    rad::Plugin& plugin = *instanceOf(record).plugin;
    if (buffer == nullptr || capacity == 0 || !isParamId(plugin, id) || !std::isfinite(value)) return false;
    try {
        const auto index = static_cast<int32_t>(id);
        const rad::ParamInfo& param = plugin.params[id];
        const auto plain = static_cast<float>(value);
        std::string text;
        if (!plugin.formatParameterValue(index, text, plain)) text = param.formatValue(plain);
        if (!param.unit.empty()) text += " " + param.unit;
        copyText(text, buffer, capacity);
        return true;
    } catch (...) {
        return false;
    }
}

bool textToValue(const Plugin* record, Id id, const char* text, double* value)
{
    const rad::Plugin& plugin = *instanceOf(record).plugin;
    if (text == nullptr || value == nullptr || !isParamId(plugin, id)) return false;
    float plain = 0.0f;
    if (!plugin.params[id].parseValue(text, plain)) return false;
    *value = static_cast<double>(plain);
    return true;
}

// Parameter values arrive here while the plug-in is not processing; they take effect at
// once, as at their frame in process.
void flush(const Plugin* record, const InputEvents* in, const OutputEvents*)
{
    if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
    Instance& instance = instanceOf(record);
    const uint32_t size = in->size(in);
    for (uint32_t i = 0; i < size; ++i) {
        const EventHeader* event = in->get(in, i);
        if (event != nullptr && event->type == kEventParamValue) instance.apply(*event);
    }
}

}  // namespace

const PluginParams kParams = {count, getInfo, getValue, valueToText, textToValue, flush};

}  // namespace clap
