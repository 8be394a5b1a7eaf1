// SPDX-License-Identifier: MIT
#include "framework/param_info.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "framework/saturating_round.h"

namespace rad {
namespace {

// A NaN fails both comparisons and comes back unchanged, so it has to be stopped before this
// point, as the setters in Plugin do.
float clampUnit(float v)
{
    if (v > 1.0f) return 1.0f;
    if (v < 0.0f) return 0.0f;
    return v;
}

// Signed, so that the count minus one is -1 for an empty list instead of wrapping to a huge
// number.
int32_t choiceCount(const ParamInfo& info)
{
    return static_cast<int32_t>(info.choices.size());
}

// The log curve divides by min and takes logarithms, so both ends must be above zero; a range that
// fails this falls back to the skew mapping.
bool usesLogMapping(const ParamInfo& info)
{
    return info.log && info.min > 0.0f && info.max > 0.0f;
}

// Hosts set the process locale; numbers typed by the user are read the C way always.
locale_t cNumericLocale()
{
    // Made once, on the first call, and kept for the life of the process.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

float ParamInfo::toPlain(float normalized) const
{
    const float v = clampUnit(normalized);
    switch (kind) {
    case ParamKind::Int:
        // A range of 1 to 16 at 0.5 gives 8.5, which rounds away from zero to 9.
        return roundf(fmaf(v, max - min, min));
    case ParamKind::Choice: {
        const int32_t n = choiceCount(*this);
        if (n < 2) return 0.0f;
        // Choices sit evenly over 0..1: with 4 of them, 0.5 gives 1.5 and so index 2.
        const long k = std::clamp(lroundf(v * static_cast<float>(n - 1)), 0L, static_cast<long>(n - 1));
        return static_cast<float>(k);
    }
    case ParamKind::Bool:
        return v >= 0.5f ? 1.0f : 0.0f;
    case ParamKind::Float:
        break;
    }
    // Equal steps multiply the value by equal factors: 20 to 20000 at 0.5 gives 20 * sqrt(1000),
    // about 632.
    if (usesLogMapping(*this)) return min * powf(max / min, v);
    if (skew == 1.0f) return fmaf(v, max - min, min);
    // With skew 0.5 the exponent is 2, so 0.5 on a range of 0 to 100 gives 25. toNormalized raises
    // to the skew itself and gets 0.5 back.
    return fmaf(max - min, powf(v, 1.0f / skew), min);
}

// The inverse of toPlain, kind by kind; a plain value beyond the range lands on the nearer end.
float ParamInfo::toNormalized(float plain) const
{
    switch (kind) {
    case ParamKind::Bool:
        return plain >= 0.5f ? 1.0f : 0.0f;
    case ParamKind::Choice: {
        const int32_t n = choiceCount(*this);
        if (n < 2) return 0.0f;
        return clampUnit(plain / static_cast<float>(n - 1));
    }
    case ParamKind::Int:
    case ParamKind::Float:
        break;
    }
    // A range of zero width would divide by zero below.
    if (max == min) return 0.0f;
    // A range may run downwards, and std::clamp needs its bounds in order. From 10 to 0, plain 4
    // then gives (4 - 10) / (0 - 10) = 0.6.
    const float x = std::clamp(plain, std::min(min, max), std::max(min, max));
    // Int shares this path but toPlain maps it linearly whatever its log flag says, hence the
    // check on the kind.
    if (kind == ParamKind::Float && usesLogMapping(*this)) return clampUnit(logf(x / min) / logf(max / min));
    const float t = (x - min) / (max - min);
    if (kind == ParamKind::Int || skew == 1.0f) return clampUnit(t);
    return clampUnit(powf(t, skew));
}

std::string ParamInfo::formatValue(float plain) const
{
    switch (kind) {
    case ParamKind::Int: {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, roundToInt32(plain)).ptr;
        return std::string(text, end);
    }
    case ParamKind::Choice: {
        const int32_t n = choiceCount(*this);
        // Without a choice the clamp below would get an upper bound of -1, under its lower one.
        if (n == 0) return std::string();
        return choices[static_cast<size_t>(std::clamp(roundToInt32(plain), 0, n - 1))];
    }
    case ParamKind::Bool:
        return plain >= 0.5f ? "On" : "Off";
    case ParamKind::Float:
        break;
    }
    // A float has at most 149 digits after the point, so any larger precision only pads
    // zeros; the display text keeps its first 63 characters.
    constexpr size_t kMaxTextLength = 63;
    const int precision = decimals < 0 ? 6 : std::min(decimals, 149);
    // The longest float needs a sign, 39 digits, a point and 149 decimals, 190 characters in all,
    // so the conversion always fits.
    char text[256];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(plain),
                                      std::chars_format::fixed, precision);
    std::string shown(text, std::min(static_cast<size_t>(result.ptr - text), kMaxTextLength));
    // A small negative value can round to nothing: -0.004 with 2 decimals prints as -0.00 and is
    // shown as 0.00.
    if (!shown.empty() && shown[0] == '-' &&
        shown.find_first_not_of("0.", 1) == std::string::npos) {
        shown.erase(0, 1);
    }
    return shown;
}

// Writes plain only when it returns true. A Bool text that is none of the four words goes on to be
// read as a number, while a Choice must match one of its texts exactly.
bool ParamInfo::parseValue(const char* text, float& plain) const
{
    if (text == nullptr) return false;
    if (kind == ParamKind::Bool) {
        if (std::strcmp(text, "On") == 0 || std::strcmp(text, "on") == 0) {
            plain = 1.0f;
            return true;
        }
        if (std::strcmp(text, "Off") == 0 || std::strcmp(text, "off") == 0) {
            plain = 0.0f;
            return true;
        }
    }
    if (kind == ParamKind::Choice) {
        for (size_t k = 0; k < choices.size(); ++k) {
            if (choices[k] == text) {
                plain = static_cast<float>(k);
                return true;
            }
        }
        return false;
    }
    char* end = nullptr;
    const double value = strtod_l(text, &end, cNumericLocale());
    // Text after the number is accepted, so "12.5 dB" reads as 12.5. A number too large even for a
    // double, such as 1e400, becomes infinite and is refused.
    if (end == text || !std::isfinite(value)) return false;
    // Beyond the float range the value would clamp to the range end when stored anyway.
    plain = static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    return true;
}

ParamInfo makeChoiceParam(std::string id, std::string name, std::vector<std::string>&& choices,
                          int32_t defaultIndex)
{
    ParamInfo info;
    info.kind = ParamKind::Choice;
    info.id = std::move(id);
    info.name = std::move(name);
    // The size must be taken before the list is moved out below.
    info.max = choices.empty() ? 0.0f : static_cast<float>(choices.size() - 1);
    info.defaultValue = static_cast<float>(defaultIndex);
    info.choices = std::move(choices);
    // A moved-from vector has unspecified contents; clearing it leaves the caller with an empty
    // one.
    choices.clear();
    return info;
}

}  // namespace rad
