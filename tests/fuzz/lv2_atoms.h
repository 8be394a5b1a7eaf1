// SPDX-License-Identifier: MIT
// The atoms an LV2 host sends, built for the fuzz targets: a URID map that gives the URIs
// of kUris the numbers 1 to 16 in their order (others after them), and time:Position
// sequences built from the fuzz input.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include "tests/fuzz/structured_input.h"

namespace fuzzing {

inline const char* const kUris[] = {LV2_ATOM__Sequence,    LV2_ATOM__Object,   LV2_ATOM__Blank,       LV2_TIME__Position,
                             LV2_ATOM__Double,      LV2_ATOM__Float,    LV2_ATOM__Int,         LV2_ATOM__Long,
                             LV2_TIME__bar,         LV2_TIME__barBeat,  LV2_TIME__beatUnit,    LV2_TIME__beatsPerBar,
                             LV2_TIME__beatsPerMinute, LV2_TIME__frame, LV2_TIME__speed,       LV2_ATOM__Chunk};
inline constexpr uint32_t kUriCount = sizeof kUris / sizeof kUris[0];

// The URIs of kUris map to 1 to 16 in order, the plug-in's own key after them.
class UridMap {
public:
    UridMap() : map{this, mapUri}
    {
        for (const char* uri : kUris) uris.emplace_back(uri);
    }
    LV2_URID_Map map;

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*>(handle);
        const auto found = std::find(self.uris.begin(), self.uris.end(), uri);
        if (found != self.uris.end()) return static_cast<LV2_URID>(found - self.uris.begin() + 1);
        self.uris.emplace_back(uri);
        return static_cast<LV2_URID>(self.uris.size());
    }
    std::vector<std::string> uris;
};

// The number that the fuzz target's map gives a URI of kUris.
inline uint32_t uridOf(const char* uri)
{
    for (uint32_t i = 0; i < kUriCount; ++i)
        if (std::strcmp(kUris[i], uri) == 0) return i + 1;
    std::abort();
}

template <typename T>
inline void append(std::vector<uint8_t>& out, T value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

inline void padTo8(std::vector<uint8_t>& out) { out.resize((out.size() + 7) & ~size_t{7}); }

inline void setAtomSize(std::vector<uint8_t>& out, size_t atomAt)
{
    const auto size = static_cast<uint32_t>(out.size() - atomAt - sizeof(LV2_Atom));
    std::memcpy(out.data() + atomAt, &size, sizeof size);
}

// A whole number type holds the number where it can, else any of its values.
template <typename Whole>
inline Whole wholeNumber(FuzzedDataProvider& input, double number)
{
    const bool fits = number >= static_cast<double>(std::numeric_limits<Whole>::min()) &&
                      number < -static_cast<double>(std::numeric_limits<Whole>::min());
    return fits ? static_cast<Whole>(number) : input.ConsumeIntegral<Whole>();
}

// A property's value: a number atom of any of the four types hosts send, now and then
// with a body shorter than its type's.
inline void appendNumberAtom(FuzzedDataProvider& input, std::vector<uint8_t>& out)
{
    const double number = fuzzing::interestingNumber(input);
    const size_t atomAt = out.size();
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        append(out, LV2_Atom{4, uridOf(LV2_ATOM__Int)});
        append(out, wholeNumber<int32_t>(input, number));
        break;
    case 1:
        append(out, LV2_Atom{8, uridOf(LV2_ATOM__Long)});
        append(out, wholeNumber<int64_t>(input, number));
        break;
    case 2: {
        append(out, LV2_Atom{4, uridOf(LV2_ATOM__Float)});
        append(out, static_cast<float>(number));
        break;
    }
    default:
        append(out, LV2_Atom{8, uridOf(LV2_ATOM__Double)});
        append(out, number);
        break;
    }
    if (input.ConsumeIntegralInRange<int>(0, 15) == 0) {
        const uint32_t shorter = input.ConsumeIntegralInRange<uint32_t>(0, 7);
        std::memcpy(out.data() + atomAt, &shorter, sizeof shorter);
    }
    padTo8(out);
}

// A sequence as hosts build it: events in frame order (now and then at any frame), each a
// time:Position object (now and then a blank or another type) with up to ten properties,
// each a time key (now and then any key) and a number.
inline std::vector<uint8_t> positionSequence(FuzzedDataProvider& input, uint32_t frames)
{
    const uint32_t keys[] = {uridOf(LV2_TIME__bar),         uridOf(LV2_TIME__barBeat),
                             uridOf(LV2_TIME__beatUnit),    uridOf(LV2_TIME__beatsPerBar),
                             uridOf(LV2_TIME__beatsPerMinute), uridOf(LV2_TIME__frame),
                             uridOf(LV2_TIME__speed)};
    std::vector<uint8_t> out;
    append(out, LV2_Atom_Sequence{{0, uridOf(LV2_ATOM__Sequence)}, {0, 0}});
    int64_t frame = 0;
    for (int events = input.ConsumeIntegralInRange<int>(0, 6); events > 0; --events) {
        frame = input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.ConsumeIntegral<int64_t>()
                                                             : std::max<int64_t>(frame, input.ConsumeIntegralInRange<uint32_t>(0, frames));
        append(out, frame);
        const size_t objectAt = out.size();
        const bool blank = input.ConsumeIntegralInRange<int>(0, 15) == 0;
        const uint32_t otype = input.ConsumeIntegralInRange<int>(0, 15) == 0 ? input.ConsumeIntegralInRange<uint32_t>(0, kUriCount + 1)
                                                                              : uridOf(LV2_TIME__Position);
        append(out, LV2_Atom_Object{{0, uridOf(blank ? LV2_ATOM__Blank : LV2_ATOM__Object)}, {0, otype}});
        for (int properties = input.ConsumeIntegralInRange<int>(0, 10); properties > 0; --properties) {
            const uint32_t key = input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.ConsumeIntegralInRange<uint32_t>(0, kUriCount + 1)
                                                                             : input.PickValueInArray(keys);
            append(out, key);
            append(out, uint32_t{0});
            appendNumberAtom(input, out);
        }
        setAtomSize(out, objectAt);
    }
    setAtomSize(out, 0);
    return out;
}

}  // namespace fuzzing
