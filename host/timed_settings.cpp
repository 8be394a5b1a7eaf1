// SPDX-License-Identifier: MIT
#include "host/timed_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "host/failure.h"

namespace host {

namespace {

// Turns the command line's parameter settings into calls on the plug-in, made at once or handed
// back as changes bound to a frame. Both ways split a setting at its equals sign and look the
// parameter up in a list fetched once from the session. applySettings sets values as it reads
// them, while scheduleSettings only builds closures, which set the value when they are run.
// Malformed input throws a Failure with the usage status; a warning from the plug-in goes to
// stderr and the work continues.
struct Setting {
    Parameter parameter;
    std::string value;
};

Setting parse(const std::vector<Parameter>& parameters, const std::string& option, const std::string& setting,
              const std::string& form = "ID=TEXT", const std::string& example = "depth=60")
{
    // The first equals sign splits, so the value may hold more of them or be empty; the ID may not
    // be empty.
    const size_t equals = setting.find('=');
    if (equals == std::string::npos || equals == 0)
        throw Failure(kExitUsage, option + " " + setting + ": write it as " + form + ", e.g. " + option + " " + example);
    return {findParameter(parameters, setting.substr(0, equals)), setting.substr(equals + 1)};
}

void warn(const std::string& warning)
{
    if (!warning.empty()) std::fprintf(stderr, "hollowtide-host: %s\n", warning.c_str());
}

double parseBeat(const std::string& text)
{
    double beat = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), beat);
    // from_chars also reads "inf" and "nan", which the finite test refuses; the end test refuses
    // trailing text such as "8x".
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(beat) || beat < 0.0)
        throw Failure(kExitUsage, "--at " + text + ": BEAT is a number of quarter notes from the song's start, e.g. 8 or 6.5");
    return beat;
}

}  // namespace

void applySettings(PluginSession& plugin, const std::vector<std::string>& normalizedSettings,
                   const std::vector<std::string>& settings, OutOfRange outOfRange)
{
    if (settings.empty() && normalizedSettings.empty()) return;
    const std::vector<Parameter> parameters = plugin.parameters();
    for (const std::string& text : normalizedSettings) {
        const Setting setting = parse(parameters, "--set-normalized", text, "ID=V", "1=0.6");
        warn(plugin.setNormalized(setting.parameter, setting.value, outOfRange));
    }
    // Plain values come after the normalized ones, so a parameter named in both is set to its
    // plain value last.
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
    for (const auto& [beatText, text] : settings) {
        const double beat = parseBeat(beatText);
        const Setting setting = parse(parameters, "--at " + beatText, text);
        // The first frame at or after the beat, on the transport's own arithmetic.
        const double secondsPerBeat = 60.0 / transport.tempo;
        // At tempo 120 and 48000 Hz, beat 6.5 of a song played from beat 0 gives 156000. Beats
        // before the start fall on frame 0. The 1e-6 taken off below keeps a rounding error just
        // above a whole frame from pushing the change one frame late, and the negated comparison
        // sends a NaN to the maximum, not into the cast.
        const double exact = (beat - transport.startBeat) * secondsPerBeat * sampleRate;
        // A beat past any frame that a file can hold never comes.
        const int64_t frame = exact <= 0.0             ? 0
                              : !(exact < 0x1p62)      ? std::numeric_limits<int64_t>::max()
                                                       : static_cast<int64_t>(std::ceil(exact - 1e-6));
        // The closure holds the session by reference, so the session must outlive the returned
        // changes; the setting is copied, as it ends with this pass of the loop.
        timed.push_back({beat, {frame, [&plugin, setting, outOfRange] { warn(plugin.set(setting.parameter, setting.value, outOfRange)); }}});
    }
    // Sorted by beat, not frame: beats 2 and 4 of a song started at 8 share frame 0 yet keep their
    // order. Equal beats stay in the order given.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TimedChange> changes;
    for (auto& [beat, change] : timed) changes.push_back(std::move(change));
    return changes;
}

}  // namespace host
