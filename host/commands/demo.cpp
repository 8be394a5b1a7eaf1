// SPDX-License-Identifier: MIT
#include "host/commands/demo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/audio/audio_file.h"
#include "host/audio/level_plot.h"
#include "host/audio/levels.h"
#include "host/audio/output_format.h"
#include "host/commands/demo_loop.h"
#include "host/formats/open_plugin.h"
#include "host/output/output_file.h"
#include "host/session/aligned_render.h"
#include "host/session/parameters.h"
#include "host/session/plugin_session.h"
#include "host/text/failure.h"

namespace host {

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kBars = 4;
constexpr int32_t kBlockSize = 512;
// 0.02 s is 960 frames at 48 kHz; levels, curves and the duck are all measured in windows of this
// length.
constexpr double kWindowSeconds = 0.02;
// The picture and the duck measurement look at bars 2 and 3, once everything has settled.
constexpr int kFirstShownBar = 2;
constexpr int kShownBars = 2;
// Below this the duck is silence, and the number says nothing more.
constexpr double kDeepestShownDuck = -60.0;

// One pass of the demo: the audio file's name inside the output folder, the label and colour of
// its curve, and the parameters to change from their defaults.
struct Setting {
    std::string file;
    std::string label;
    std::string colour;
    std::vector<std::string> texts;  // NAME=TEXT, by the names that every format gives them
};

const std::vector<Setting>& settings()
{
    // Built on the first call. The order here is the order of the files, the curves and the
    // printed lines.
    static const std::vector<Setting> all = {
        {"default.wav", "defaults: 1/4 Classic, depth 75 %", "#1f5fbf", {}},
        {"eighth-hard.wav", "1/8 Hard, depth 100 %", "#d9541e", {"rate=1/8", "shape=Hard", "depth=100"}},
        // The threshold by the index that every build gives it: the CLAP and VST 3 builds name
        // it "W1 Threshold" alone.
        {"dotted-swell.wav", "1/4D Swell, limiter driven 12 dB", "#2e9e44", {"rate=1/4D", "shape=Swell", "12=-12"}},
    };
    return all;
}

// The samples are interleaved stereo, left first; latency is in frames.
struct Rendered {
    std::vector<float> samples;
    int32_t latency = 0;
};

// Opens a new session for each setting, so no parameter or audio tail carries over from the one
// before. The parameters are set before the first block is rendered.
Rendered renderSetting(const std::string& pluginPath, const std::vector<float>& input, const Setting& setting)
{
    PluginSession session = openPlugin(pluginPath, kSampleRate, kBlockSize, TransportSettings{kDemoTempo, 0.0, true});
    const std::vector<Parameter> parameters = session.parameters();
    for (const std::string& text : setting.texts) {
        // The first '=' parts name from text: "12=-12" sets parameter 12 to "-12". Each entry
        // needs one, as its absence is not checked here.
        const size_t equals = text.find('=');
        session.set(findParameter(parameters, text.substr(0, equals)), text.substr(equals + 1), OutOfRange::Refuse);
    }
    Rendered rendered;
    rendered.samples.reserve(input.size());
    size_t position = 0;
    const int64_t frames = static_cast<int64_t>(input.size() / 2);
    renderAligned(
        session, 2, frames,
        [&](float* interleaved, int64_t count) {
            // position counts samples while the callback deals in frames, hence the factor of two
            // each way. The last block may be short, and once the input is used up this returns 0.
            const size_t taken = std::min(input.size() - position, static_cast<size_t>(count) * 2);
            std::copy_n(input.begin() + static_cast<ptrdiff_t>(position), taken, interleaved);
            position += taken;
            return static_cast<int64_t>(taken / 2);
        },
        [&](const float* interleaved, int64_t count) {
            rendered.samples.insert(rendered.samples.end(), interleaved, interleaved + 2 * count);
        },
        [](int64_t) {});
    rendered.latency = session.latency();
    return rendered;
}

// The demo is HOLLOW TIDE's, in any format; another plug-in is refused before anything is
// written.
void requireOwnPlugin(const std::string& pluginPath)
{
    // Only builds the Failure; the lines below throw it.
    const auto refuse = [&](const std::string& name) {
        return Failure(kExitUsage, "the demo is HOLLOW TIDE's, and " + pluginPath + " is " + name +
                                       ": leave out --plugin, or render a file with it");
    };
    // The path alone can settle it, so this comes before the plug-in is opened.
    if (namesAnotherPluginById(pluginPath)) throw refuse("another plug-in");
    // The session is a temporary that ends with this statement; only its identity is kept.
    const PluginIdentity identity = openPlugin(pluginPath, kSampleRate, kBlockSize, TransportSettings{}).identity;
    if (!identity.ownPlugin) throw refuse(identity.name);
}

void writeWav(const std::string& path, const std::vector<float>& samples)
{
    const int sampleRate = static_cast<int>(kSampleRate);
    const OutputFormat format = chooseOutputFormat(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, sampleRate, false, path, "", "");
    OutputFile file(path);
    AudioFile audio = AudioFile::write(file, sampleRate, 2, format, true);
    audio.writeFrames(samples.data(), static_cast<int64_t>(samples.size() / 2));
    // The audio is closed before the commit because close() finishes the file and throws when that
    // fails. A failed write or close therefore never reaches commit().
    audio.close();
    file.commit();
}

// Cuts the shown bars out of the levels of the whole loop. At 120 BPM a bar lasts 2 s, or 100
// windows, so bars 2 and 3 are windows 100 to 299. The levels must reach at least that far, since
// the range is not checked.
std::vector<double> shownBars(const std::vector<double>& levels)
{
    const double windowsPerBar = 4 * 60.0 / kDemoTempo / kWindowSeconds;
    const auto first = static_cast<ptrdiff_t>((kFirstShownBar - 1) * windowsPerBar);
    const auto count = static_cast<ptrdiff_t>(kShownBars * windowsPerBar);
    return std::vector<double>(levels.begin() + first, levels.begin() + first + count);
}

// How far the gain dips: the spread of output level over input level, window by window.
double duckDepthDb(const std::vector<double>& inputLevels, const std::vector<double>& outputLevels)
{
    // Start values beyond any real level, so that the first window replaces both.
    double highest = -1e9, lowest = 1e9;
    for (size_t i = 0; i < inputLevels.size(); ++i) {
        const double gain = outputLevels[i] - inputLevels[i];
        highest = std::max(highest, gain);
        lowest = std::min(lowest, gain);
    }
    // Zero for a steady gain, negative for a duck: gains between -1 and -13 dB give -12. A
    // constant boost or cut cancels out. Both lists must cover the same windows, as they are
    // compared by index.
    return lowest - highest;
}

}  // namespace

void runDemo(const std::string& pluginPath, const std::string& folder, std::FILE* out)
{
    // Comes before the folder is made, so that a refused plug-in leaves nothing behind.
    requireOwnPlugin(pluginPath);
    // A folder that already exists is fine, and files of the same names are written again. Missing
    // parent folders are not made.
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw Failure(kExitFailed, "cannot make folder " + folder + ": " + std::strerror(errno));
    const std::vector<float> input = demoLoop(kSampleRate, kBars);
    const size_t window = static_cast<size_t>(kWindowSeconds * kSampleRate);
    // The input is measured once, over the same windows as each output, and serves both as the
    // grey curve and as the reference for every duck.
    const std::vector<double> inputLevels = shownBars(windowLevelsDb(input, 2, window));
    writeWav(folder + "/input.wav", input);

    std::vector<LevelCurve> curves = {{"input", "#9a9a9a", inputLevels}};
    std::vector<std::string> lines;
    int32_t latency = 0;
    for (const Setting& setting : settings()) {
        const Rendered rendered = renderSetting(pluginPath, input, setting);
        // Each pass overwrites this, so the summary shows the latency of the last setting.
        latency = rendered.latency;
        const std::vector<double> levels = shownBars(windowLevelsDb(rendered.samples, 2, window));
        writeWav(folder + "/" + setting.file, rendered.samples);
        curves.push_back({setting.label, setting.colour, levels});
        const double duck = duckDepthDb(inputLevels, levels);
        char duckText[32];
        // Format and value switch together: -12.34 prints as "-12.3 dB", and -75 as "< -60 dB".
        std::snprintf(duckText, sizeof duckText, duck < kDeepestShownDuck ? "< %.0f dB" : "%.1f dB",
                      duck < kDeepestShownDuck ? kDeepestShownDuck : duck);
        char line[512];
        std::snprintf(line, sizeof line, "  %-34s %6.1f dBFS  %9s  %s/%s", setting.label.c_str(), peakDb(rendered.samples),
                      duckText, folder.c_str(), setting.file.c_str());
        // Held back rather than printed, so that out receives nothing until every audio file and
        // the picture are written.
        lines.push_back(line);
    }
    const std::string picture = folder + "/levels.svg";
    const std::string svg = levelPlotSvg(curves, {kWindowSeconds, 60.0 / kDemoTempo, kFirstShownBar,
                                                  "Input and output level, bars 2 and 3 at 120 BPM"});
    writeWholeFile(picture, svg.data(), svg.size());

    std::fprintf(out, "Demo: %d bars at %.0f BPM, %.0f Hz stereo (a held chord and a kick on every beat) through %s\n",
                 kBars, kDemoTempo, kSampleRate, pluginPath.c_str());
    // Frames become milliseconds at the demo's rate: 480 frames would print as 10.00 ms.
    std::fprintf(out, "Latency %d frames (%.2f ms), compensated: every output lines up with the input.\n", latency,
                 latency * 1000.0 / kSampleRate);
    std::fprintf(out, "  %-34s %6s       %9s\n", "", "peak", "duck");
    std::fprintf(out, "  %-34s %6.1f dBFS  %9s  %s/input.wav\n", "input", peakDb(input), "", folder.c_str());
    for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
    std::fprintf(out, "Picture: %s (open it in a web browser or an image viewer)\n", picture.c_str());
}

}  // namespace host
