// SPDX-License-Identifier: MIT
#include "vst2/dispatcher_identity.h"

#include <cstdio>
#include <cstring>

#include "vst2/copy_text.h"
#include "vst2/interface.h"

namespace vst2 {
namespace {

// Answers the host's questions about what the plug-in is and can do: names, category, pins, MIDI
// channels, tail and capabilities. dispatchIdentity chooses by opcode, and the helpers read the
// plug-in's fields and write any text or record into the host's buffer. Vendor requests are the
// exception, being handed on to the plug-in itself. The MIDI capability answers and the MIDI
// channel counts rest on the same fields, so the two agree.
constexpr int32_t kVstVersion = 2400;
constexpr intptr_t kMidiChannels = 16;
constexpr int32_t kMpeRequestCode = fourCharCode("MPEs");
constexpr int32_t kToolRequestCode = fourCharCode("MPcs");
// Checks that the first character lands in the highest byte: 'M' is 0x4D.
static_assert(kMpeRequestCode == 0x4D504573 && kToolRequestCode == 0x4D506373);

// An instrument takes MIDI even when receivesMidi is not set.
bool receivesEvents(const rad::Plugin& plugin) { return plugin.isInstrument || plugin.receivesMidi; }

// Indexes count from 0 but labels from 1, so input 0 is named "In 1", or "In1" in the short field.
intptr_t getPinProperties(const rad::Plugin& plugin, bool input, int32_t index, void* ptr)
{
    const int32_t count = input ? plugin.numInputs : plugin.numOutputs;
    if (index < 0 || ptr == nullptr || index >= count) return 0;
    const char* prefix = input ? "In" : "Out";
    const int number = index + 1;
    auto& pin = *static_cast<VstPinProperties*>(ptr);
    std::memset(&pin, 0, sizeof pin);
    std::snprintf(pin.label, sizeof pin.label, "%s %d", prefix, number);
    // Cut to the 8-byte field exactly as snprintf into it would cut it.
    char shortLabel[16];
    // The longest case, "Out2147483647", needs 14 bytes with its NUL and fits.
    std::snprintf(shortLabel, sizeof shortLabel, "%s%d", prefix, number);
    copyText(pin.shortLabel, shortLabel, sizeof pin.shortLabel - 1);
    // An even pin with a partner after it opens a stereo pair.
    const bool stereo = index % 2 == 0 && index + 1 < count;
    // Of three pins, 0 is active and stereo, 1 is active, and 2 is active alone because no pin 3
    // follows.
    pin.flags = kVstPinIsActive | (stereo ? kVstPinIsStereo : 0);
    return 1;
}

intptr_t copyName(const char* source, size_t maxChars, void* ptr)
{
    if (ptr != nullptr) copyText(static_cast<char*>(ptr), source, maxChars);
    return 1;
}

// The host's index holds the request code and its value the request type.
intptr_t vendorSpecific(rad::Plugin& plugin, int32_t code, intptr_t value, void* ptr)
{
    const auto type = static_cast<int32_t>(value);
    if (code == kMpeRequestCode) return plugin.mpeRequest(type, ptr);
    if (code == kToolRequestCode) return plugin.toolRequest(type, ptr);
    return 0;
}

// 1 means yes, -1 no and 0 unknown. A plug-in without an MPE parameter answers 0 to the MPE texts,
// not -1.
intptr_t canDo(const rad::Plugin& plugin, const char* text)
{
    if (text == nullptr) return 0;
    const auto yesOrNo = [](bool can) -> intptr_t { return can ? 1 : -1; };
    const intptr_t mpe = plugin.mpeEnabledParam >= 0 ? 1 : 0;
    const struct {
        const char* capability;
        intptr_t answer;
    } table[] = {
        {"receiveVstEvents", yesOrNo(receivesEvents(plugin))},
        {"receiveVstMidiEvent", yesOrNo(receivesEvents(plugin))},
        {"sendVstEvents", yesOrNo(plugin.sendsMidi)},
        {"sendVstMidiEvent", yesOrNo(plugin.sendsMidi)},
        {"receiveVstTimeInfo", 1},
        {"MPE", mpe},
        {"radMPESettings", mpe},
        {"bypass", -1},
        {"offline", -1},
    };
    for (const auto& entry : table) {
        if (std::strcmp(text, entry.capability) == 0) return entry.answer;
    }
    return 0;
}

}  // namespace

intptr_t dispatchIdentity(rad::Plugin& plugin, int32_t opcode, int32_t index, intptr_t value, void* ptr)
{
    switch (opcode) {
    case effGetInputProperties:
        return getPinProperties(plugin, true, index, ptr);
    case effGetOutputProperties:
        return getPinProperties(plugin, false, index, ptr);
    case effGetPlugCategory:
        return plugin.isInstrument ? kPlugCategSynth : kPlugCategEffect;
    case effGetEffectName:
        return copyName(plugin.name, kVstMaxEffectNameLen, ptr);
    case effGetVendorString:
        return copyName(plugin.vendor, kVstMaxVendorStrLen, ptr);
    case effGetProductString:
        return copyName(plugin.name, kVstMaxProductStrLen, ptr);
    case effGetVendorVersion:
        return plugin.version;
    case effVendorSpecific:
        return vendorSpecific(plugin, index, value, ptr);
    case effCanDo:
        return canDo(plugin, static_cast<const char*>(ptr));
    case effGetTailSize:
        return plugin.tailSamples;
    case effGetVstVersion:
        return kVstVersion;
    case effSetProcessPrecision:
        // Matches the effect record, which leaves processDoubleReplacing null.
        return value == kVstProcessPrecision32 ? 1 : 0;
    case effGetNumMidiInputChannels:
        return receivesEvents(plugin) ? kMidiChannels : 0;
    case effGetNumMidiOutputChannels:
        return plugin.sendsMidi ? kMidiChannels : 0;
    default:
        return 0;
    }
}

}  // namespace vst2
