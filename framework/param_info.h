// SPDX-License-Identifier: MIT
// One parameter's descriptor and the mapping between the host's normalized 0..1 value
// and the plain value (dB, %, ms, index) that the effect, texts and presets work with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rad {

enum class ParamKind : int32_t {
    Float = 0,
    Int = 1,
    Bool = 2,
    Choice = 3,
};

struct ParamInfo {
    ParamKind kind = ParamKind::Float;
    std::string id;
    std::string name;
    std::string unit;
    std::string comment;  // one line on what it does, for hosts that show one
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    float skew = 1.0f;
    bool log = false;
    int32_t decimals = 2;
    bool automatable = true;
    std::vector<std::string> choices;

    float toPlain(float normalized) const;
    float toNormalized(float plain) const;
    std::string formatValue(float plain) const;
    // False when the text names no value; a text that reads as infinity or
    // not-a-number names none, so such a value never reaches the audio path.
    bool parseValue(const char* text, float& plain) const;
};

ParamInfo makeChoiceParam(std::string id, std::string name, std::vector<std::string>&& choices,
                          int32_t defaultIndex);

}  // namespace rad
