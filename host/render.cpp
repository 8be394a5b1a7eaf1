// SPDX-License-Identifier: MIT
#include "host/render.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "host/aligned_render.h"
#include "host/audio_file.h"
#include "host/failure.h"
#include "host/output_file.h"
#include "host/output_format.h"
#include "host/plugin_session.h"
#include "host/progress_bar.h"
#include "host/timed_settings.h"

namespace host {

namespace {

// e.g. "3:21.5"
std::string duration(int64_t frames, int sampleRate)
{
    const double seconds = static_cast<double>(frames) / sampleRate;
    const int minutes = static_cast<int>(seconds / 60);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60.0 * minutes);
    return text;
}

std::string shownName(const std::string& path, const char* standardStream)
{
    return path == "-" ? standardStream : path;
}

}  // namespace

// Reads in binary mode, so the bytes arrive as they are on disk. An empty file gives an empty
// vector, not a Failure; only a failed open throws.
std::vector<char> readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Failure(kExitFailed, "cannot read " + path + ": " + std::strerror(errno));
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Works in three stages: refuse what cannot work, prepare the plug-in and its changes, then create
// the outputs and stream through renderAligned. A Failure thrown at any point before the commits
// at the end skips both of them.
void render(const RenderOptions& options)
{
    // The path checks come before any file is opened, because an output put in place of the input
    // would destroy the source.
    if (sameFile(options.input, options.output))
        throw Failure(kExitUsage, "OUT " + options.output + " is the input file itself; choose another name");
    if (!options.stateOut.empty() && sameFile(options.input, options.stateOut))
        throw Failure(kExitUsage, "--save-state " + options.stateOut + " is the input file itself; choose another name");
    if (options.output == "-" && options.stateOut == "-")
        throw Failure(kExitUsage, "OUT and --save-state cannot both be standard output");

    AudioFile input = AudioFile::read(options.input);
    const SF_INFO info = input.info();
    if (info.channels > 2)
        throw Failure(kExitUsage, shownName(options.input, "standard input") + " has " + std::to_string(info.channels) +
                                      " channels; only mono and stereo files can be rendered");
    const OutputFormat format =
        chooseOutputFormat(info.format, info.channels, info.samplerate, options.output, options.format, options.bits);

    PluginSession plugin = openPlugin(options.plugin, info.samplerate, options.blockSize, options.transport);
    // The order matters: the state comes first, the preset is applied on top of it, and single
    // settings follow, so each later step acts on what the earlier ones left.
    if (!options.stateIn.empty()) plugin.loadState(options.stateIn);
    if (!options.preset.empty()) plugin.applyPreset(options.preset);
    const OutOfRange outOfRange = options.clamp ? OutOfRange::Clamp : OutOfRange::Refuse;
    applySettings(plugin, options.normalizedSettings, options.settings, outOfRange);
    // The timed changes are resolved here, before any output is created, so one that is refused
    // ends the run before the audio starts.
    const std::vector<TimedChange> changes =
        scheduleSettings(plugin, options.changes, options.transport, info.samplerate, outOfRange);

    // Stays empty unless a state is to be saved; the later steps test it instead of the option.
    std::optional<OutputFile> stateFile;
    if (!options.stateOut.empty()) stateFile.emplace(options.stateOut);
    OutputFile outputFile(options.output);
    AudioFile output = AudioFile::write(outputFile, info.samplerate, info.channels, format, options.dither);
    {
        // The inner scope ends the progress bar's life before the output is closed and the summary
        // line is printed.
        ProgressBar progress(info.frames, options.quiet ? ProgressShown::never : options.progress,
                             ProgressBar::Clock::now);
        renderAligned(
            plugin, info.channels, info.frames,
            [&](float* frames, int64_t count) { return input.readFrames(frames, count); },
            [&](const float* frames, int64_t count) { output.writeFrames(frames, count); },
            [&](int64_t done) { progress.update(done); }, changes);
    }
    // Closing comes before the commit, so that nothing is left to be written to the audio when it
    // is put in place.
    output.close();

    // Taken after the render, so the state reflects the timed changes too. An empty state throws
    // here, ahead of both commits.
    if (stateFile) {
        const std::vector<char> state = plugin.saveState(options.stateOut);
        if (state.empty()) throw Failure(kExitFailed, "the plug-in gave no state to save");
        stateFile->write(state.data(), state.size());
    }
    outputFile.commit();
    if (stateFile) stateFile->commit();
    // Quiet drops only the summary; the files are committed by now.
    if (options.quiet) return;
    const std::string written = format.description + (output.dithered() ? ", TPDF dither" : "") + ", " +
                                std::to_string(info.samplerate) + " Hz " + (info.channels == 1 ? "mono" : "stereo") +
                                ", " + duration(info.frames, info.samplerate);
    // The summary goes to standard error, since the audio or the state may be going to standard
    // output.
    std::fprintf(stderr, "%s -> %s: %s\n", shownName(options.input, "standard input").c_str(), outputFile.name().c_str(),
                 written.c_str());
}

// Renders each input under its own name in the folder. One input's Failure is reported and the
// rest go on; the result is the highest status met, or 0 when none failed.
int renderIntoFolder(const RenderOptions& options, const std::vector<std::string>& inputs, const std::string& folder)
{
    if (!options.stateOut.empty())
        throw Failure(kExitUsage, "--save-state names one file; it cannot go with --out-dir");
    if (std::find(inputs.begin(), inputs.end(), "-") != inputs.end())
        throw Failure(kExitUsage, "- (standard input) has no name to write under; render it with IN OUT");
    struct stat status = {};
    if (stat(folder.c_str(), &status) != 0) {
        // Only a missing folder is created, and only its last level: for a/b, the folder a must
        // exist. The message uses the errno of whichever call failed last.
        if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0)
            throw Failure(kExitFailed, "cannot make the folder " + folder + ": " + std::strerror(errno));
    } else if (!S_ISDIR(status.st_mode)) {
        throw Failure(kExitUsage, "--out-dir " + folder + " is not a folder");
    }
    const std::string extension = options.format.empty() ? "" : extensionOfFormat(options.format);

    int worst = 0;
    std::set<std::string> written;
    for (const std::string& input : inputs) {
        RenderOptions one = options;
        one.input = input;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole input is the
        // name.
        const std::string name = input.substr(input.rfind('/') + 1);
        const size_t dot = name.rfind('.');
        // Only the last extension goes: a.b.wav has the stem a.b. A name whose only dot leads,
        // such as .wav, is kept whole.
        const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        one.output = folder + "/" + (extension.empty() ? name : stem + "." + extension);
        try {
            // Catches inputs from different folders that share a name, such as x/kick.wav and
            // y/kick.wav. Names are recorded only after a successful render, so a failed input
            // does not block a later one.
            if (written.count(one.output) != 0)
                throw Failure(kExitUsage, "another input was written to " + one.output + " already");
            render(one);
            written.insert(one.output);
        } catch (const Failure& failure) {
            // Statuses from 128 up, by shell convention an end by signal, stop the whole batch
            // instead of moving on to the next input.
            if (failure.status >= 128) throw;
            std::fprintf(stderr, "hollowtide-host: %s: %s\n", input.c_str(), failure.what());
            worst = std::max(worst, failure.status);
        }
    }
    return worst;
}

}  // namespace host
