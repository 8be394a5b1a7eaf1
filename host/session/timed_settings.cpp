// SPDX-License-Identifier: MIT
#include "host/session/timed_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "host/text/failure.h"

namespace host {

namespace {

// Turns the command line's parameter settings into calls on the plug-in session. Each text is
// split at its equals sign and its ID looked up in the session's parameter list; immediate
// settings are then applied on the spot, while timed ones become closures paired with a frame.
// Positions are first read as beats or seconds and then converted with the sample rate and, for
// beats, the transport's tempo and start beat. Warnings that the session returns go to standard
// error.
struct Setting {
    Parameter parameter;
    std::string value;
};

// Splits at the first '=', so the value may hold further ones or be empty; an empty ID is refused.
// The form and example only serve the error message.
Setting parse(const std::vector<Parameter>& parameters, const std::string& option, const std::string& setting,
              const std::string& form = "ID=TEXT", const std::string& example = "depth=60")
{
    const size_t equals = setting.find('=');
    if (equals == std::string::npos || equals == 0)
        throw Failure(kExitUsage, option + " " + setting + ": write it as " + form + ", e.g. " + option + " " + example);
    return {findParameter(parameters, setting.substr(0, equals)), setting.substr(equals + 1)};
}

// An empty warning means that the value was taken as given, and prints nothing.
void warn(const std::string& warning)
{
    if (!warning.empty()) std::fprintf(stderr, "hollowtide-host: %s\n", warning.c_str());
}

// A finite number of 0 or more, the whole text.
std::optional<double> plainNumber(const std::string& text)
{
    double number = 0.0;
    // from_chars ignores the locale and stops at the first character it can't use, so the end is
    // compared with the text's end to refuse "8x". It also reads "inf" and "nan", hence the finite
    // test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number) || number < 0.0)
        return std::nullopt;
    return number;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // Strictly longer, so that a unit alone, such as "s", does not count as a time.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Where --at puts a change: quarter notes from the song's start, or seconds into IN.
struct Position {
    double beat = 0.0;
    // When set, it decides the frame and beat is ignored.
    std::optional<double> seconds;
};

// BEAT (quarter notes, as --start-beat counts them), BAR:BEAT (from 1:1, on the
// transport's bars), or seconds into IN (12.5s, 500ms).
Position parsePosition(const std::string& text)
{
    const auto refuse = [&text](const std::string& why) {
        return Failure(kExitUsage, "--at " + text + ": " + why);
    };
    const std::string forms = "write the position as BEAT (quarter notes from the song's start, e.g. 8 or 6.5), "
                              "BAR:BEAT (from 1:1, e.g. 3:2) or seconds into IN (e.g. 12.5s or 500ms)";
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        const std::string barText = text.substr(0, colon);
        const std::optional<double> bar = plainNumber(barText);
        const std::optional<double> beat = plainNumber(text.substr(colon + 1));
        // The bar must be plain digits, since plainNumber alone would let "1.5" or "1e2" through;
        // the beat may have a fraction.
        if (!bar || !beat || barText.find_first_not_of("0123456789") != std::string::npos) throw refuse(forms);
        if (*bar < 1.0 || *beat < 1.0 || *beat >= kBeatsPerBar + 1.0)
            throw refuse("bars count from 1, and the beats of a bar from 1 to " + std::to_string(kBeatsPerBar) +
                         " (4/4), e.g. 1:1 or 3:2.5");
        // Both counts start at 1, so 3:2.5 is (3 - 1) * 4 + 1.5 = 9.5 quarter notes.
        return {(*bar - 1.0) * kBeatsPerBar + (*beat - 1.0), std::nullopt};
    }
    // "ms" has to be tried before "s": "500ms" ends in both, and the shorter unit would leave
    // "500m", which is refused.
    for (const auto& [unit, perSecond] : {std::pair{"ms", 1000.0}, {"s", 1.0}})
        if (endsWith(text, unit)) {
            const std::optional<double> time = plainNumber(text.substr(0, text.size() - std::string(unit).size()));
            if (!time) throw refuse(forms);
            return {0.0, *time / perSecond};
        }
    const std::optional<double> beat = plainNumber(text);
    if (!beat) throw refuse(forms);
    return {*beat, std::nullopt};
}

}  // namespace

void applySettings(PluginSession& plugin, const std::vector<std::string>& normalizedSettings,
                   const std::vector<std::string>& settings, OutOfRange outOfRange)
{
    // Returns before asking the plug-in for its parameters, which is done only when a setting
    // needs them.
    if (settings.empty() && normalizedSettings.empty()) return;
    const std::vector<Parameter> parameters = plugin.parameters();
    for (const std::string& text : normalizedSettings) {
        const Setting setting = parse(parameters, "--set-normalized", text, "ID=V", "1=0.6");
        warn(plugin.setNormalized(setting.parameter, setting.value, outOfRange));
    }
    // Runs after the normalized settings, so where both name one parameter this value is set last.
    for (const std::string& text : settings) {
        const Setting setting = parse(parameters, "--set", text);
        warn(plugin.set(setting.parameter, setting.value, outOfRange));
    }
}

std::vector<TimedChange> scheduleSettings(PluginSession& plugin,
                                          const std::vector<std::pair<std::string, std::string>>& settings,
                                          const TransportSettings& transport, double sampleRate,
                                          OutOfRange outOfRange)
{
    if (settings.empty()) return {};
    std::vector<std::pair<double, TimedChange>> timed;
    const std::vector<Parameter> parameters = plugin.parameters();
    for (const auto& [positionText, text] : settings) {
        const Position position = parsePosition(positionText);
        const Setting setting = parse(parameters, "--at " + positionText, text);
        // The first frame at or after the position, on the transport's own arithmetic.
        const double secondsPerBeat = 60.0 / transport.tempo;
        // Seconds count from the first rendered frame, beats from the song's start. At 120 quarter
        // notes per minute, 48000 Hz and a start beat of 4, beat 8 is 4 * 0.5 * 48000 = frame
        // 96000.
        const double exact = position.seconds ? *position.seconds * sampleRate
                                              : (position.beat - transport.startBeat) * secondsPerBeat * sampleRate;
        // A position past any frame that a file can hold never comes.
        const int64_t frame = exact <= 0.0             ? 0
                              : !(exact < 0x1p62)      ? std::numeric_limits<int64_t>::max()
                                                       : static_cast<int64_t>(std::ceil(exact - 1e-6));
        // The closure copies the setting but refers to the session, which must outlive the
        // returned changes. The value's text is first read when the closure runs.
        timed.push_back({exact, {frame, [&plugin, setting, outOfRange] { warn(plugin.set(setting.parameter, setting.value, outOfRange)); }}});
    }
    // Sorts by exact position, not by frame, so that changes sharing a frame, such as several
    // before the start, still apply in the order of their positions. Equal positions keep their
    // command-line order.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TimedChange> changes;
    for (auto& [beat, change] : timed) changes.push_back(std::move(change));
    return changes;
}

}  // namespace host
