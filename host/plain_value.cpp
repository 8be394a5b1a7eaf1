/*
 * Turns a command-line text into a parameter's value by trying the labels, then a number with an
 * optional unit, and then checking the number against the range. It keeps no state, and each
 * refusal is thrown as a usage Failure.
 */
#include "host/plain_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "host/failure.h"

namespace host {

namespace {

// Names a range only when both bounds are known; otherwise it says just "a number".
std::string accepted(const Parameter& parameter, const std::vector<ValueLabel>& labels)
{
    std::string text;
    if (parameter.min && parameter.max)
        text = "a number from " + formatNumber(*parameter.min) + " to " + formatNumber(*parameter.max) +
               (parameter.unit.empty() ? "" : " " + parameter.unit);
    else
        text = "a number";
    if (labels.empty()) return text;
    std::vector<std::string> names;
    for (const ValueLabel& label : labels) names.push_back(label.text);
    return text + " or one of " + joined(names);
}

}  // namespace

double readPlainValue(const Parameter& parameter, const std::vector<ValueLabel>& labels, const std::string& text)
{
    // Labels come first, so one that looks like a number gives its own value, which is not checked
    // against the range.
    for (const ValueLabel& label : labels)
        if (equalIgnoringCase(label.text, text)) return label.value;

    const auto refuse = [&] {
        return Failure(kExitUsage, "parameter '" + parameter.key() + "' does not accept \"" + text + "\"; it accepts " +
                                       accepted(parameter, labels));
    };
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // from_chars takes no leading '+'.
    const char* numberStart = begin != end && *begin == '+' ? begin + 1 : begin;
    double value = 0.0;
    const auto [numberEnd, error] = std::from_chars(numberStart, end, value);
    // The middle test catches an empty text and a lone "+". The last is needed because from_chars
    // also reads "inf" and "nan".
    if (error != std::errc() || numberStart == end || !std::isfinite(value)) throw refuse();
    std::string rest(numberEnd, end);
    // Drops the spaces before the unit: "75 %" leaves "%". If only spaces are left, all go and the
    // number stands alone.
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    if (!rest.empty() && !(!parameter.unit.empty() && equalIgnoringCase(rest, parameter.unit))) throw refuse();
    // Both bounds are themselves allowed, and an unset one is not checked.
    if ((parameter.min && value < *parameter.min) || (parameter.max && value > *parameter.max))
        throw Failure(kExitUsage, "parameter '" + parameter.key() + "' does not accept \"" + text + "\": " +
                                      "it is outside the range " + formatNumber(parameter.min.value_or(value)) +
                                      " to " + formatNumber(parameter.max.value_or(value)));
    return value;
}

}  // namespace host
