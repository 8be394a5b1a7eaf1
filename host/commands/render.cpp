// SPDX-License-Identifier: MIT
#include "host/commands/render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "host/audio/audio_file.h"
#include "host/audio/output_format.h"
#include "host/commands/progress_bar.h"
#include "host/formats/open_plugin.h"
#include "host/output/descriptor_io.h"
#include "host/output/file_identity.h"
#include "host/output/interruption.h"
#include "host/output/output_file.h"
#include "host/session/aligned_render.h"
#include "host/session/buffered_frames.h"
#include "host/session/plugin_session.h"
#include "host/session/preset_files.h"
#include "host/session/timed_settings.h"
#include "host/text/failure.h"

namespace host {

namespace {

// e.g. "3:21.5"
std::string duration(int64_t frames, int sampleRate)
{
    const double seconds = static_cast<double>(frames) / sampleRate;
    const int minutes = static_cast<int>(seconds / 60);
    char text[32];
    // The width of 4 pads the seconds with a zero: 61.5 s gives "1:01.5".
    std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60.0 * minutes);
    return text;
}

std::string shownName(const std::string& path, const char* standardStream)
{
    return path == "-" ? standardStream : path;
}

// What a render reads, none of which it may write over.
std::vector<NamedFile> filesRead(const RenderOptions& options)
{
    std::vector<NamedFile> files = {NamedFile(options.input, Access::Read, "IN", "the input file itself"),
                                    NamedFile(options.plugin, Access::Read, "--plugin", "the plug-in library itself")};
    if (!options.stateIn.empty()) files.emplace_back(options.stateIn, Access::Read, "--state", "the --state file itself");
    // A preset named by a path or as a program file, not by its name.
    if (const std::optional<std::string> preset = presetFile(options.preset))
        files.emplace_back(*preset, Access::Read, "--preset", "the --preset file itself");
    return files;
}

}  // namespace

void render(const RenderOptions& options)
{
    // Audio and state would run together in one stream.
    if (options.output == "-" && options.stateOut == "-")
        throw Failure(kExitUsage, "OUT and --save-state cannot both be standard output");
    std::vector<NamedFile> writes = {NamedFile(options.output, Access::Write, "OUT", "OUT itself")};
    if (!options.stateOut.empty())
        writes.emplace_back(options.stateOut, Access::Write, "--save-state", "the --save-state file itself");
    // Comes before the input is read or any output is set up, so a refused render has touched
    // nothing.
    refuseSharedFiles(writes, filesRead(options));

    AudioFile input = AudioFile::read(options.input);
    const SF_INFO info = input.info();
    if (info.channels > 2)
        throw Failure(kExitUsage, shownName(options.input, "standard input") + " has " + std::to_string(info.channels) +
                                      " channels; only mono and stereo files can be rendered");
    const OutputFormat format =
        chooseOutputFormat(info.format, info.channels, info.samplerate, options.input == "-", options.output, options.format,
                           options.bits);

    PluginSession plugin = openPlugin(options.plugin, info.samplerate, options.blockSize, options.transport);
    // From the broadest to the narrowest: the state, then the preset, then single settings, so
    // that a setting given by name holds over what the state or preset gave that parameter.
    if (!options.stateIn.empty()) plugin.loadState(options.stateIn);
    if (!options.preset.empty()) plugin.applyPreset(options.preset);
    const OutOfRange outOfRange = options.clamp ? OutOfRange::Clamp : OutOfRange::Refuse;
    applySettings(plugin, options.normalizedSettings, options.settings, outOfRange);
    // Worked out before the outputs are set up, so that a change that is refused ends the render
    // before any audio runs.
    const std::vector<TimedChange> changes =
        scheduleSettings(plugin, options.changes, options.transport, info.samplerate, outOfRange);

    std::optional<OutputFile> stateFile;
    // Set up before the audio runs, though its content is only known afterwards.
    if (!options.stateOut.empty()) stateFile.emplace(options.stateOut);
    OutputFile outputFile(options.output);
    AudioFile output = AudioFile::write(outputFile, info.samplerate, info.channels, format, options.dither);
    {
        // This block ends the bar's life before the summary is printed, so the line is cleared or
        // ended first. The same happens when an exception leaves the block.
        ProgressBar progress(info.frames, options.quiet ? ProgressShown::never : options.progress,
                             ProgressBar::Clock::now);
        BufferedReader reader([&](float* frames, int64_t count) { return input.readFrames(frames, count); },
                              info.channels);
        BufferedWriter writer([&](const float* frames, int64_t count) { output.writeFrames(frames, count); },
                              info.channels);
        renderAligned(
            plugin, info.channels, info.frames,
            [&](float* frames, int64_t count) { return reader.read(frames, count); },
            [&](const float* frames, int64_t count) { writer.write(frames, count); },
            [&](int64_t done) { progress.update(done); }, changes);
        // Passes on the frames that the writer still holds; it has to come before output.close().
        writer.flush();
    }
    output.close();

    if (stateFile) {
        // Taken after the audio has run, so it includes what the timed changes did. An empty state
        // throws before either commit, and OUT is not replaced.
        const std::vector<char> state = plugin.saveState(options.stateOut);
        if (state.empty()) throw Failure(kExitFailed, "the plug-in gave no state to save");
        stateFile->write(state.data(), state.size());
    }
    // Committed only once the audio is closed and the state written: a failure further up throws
    // past this point.
    outputFile.commit();
    if (stateFile) stateFile->commit();
    if (options.quiet) return;
    const std::string written = format.description + (output.dithered() ? ", TPDF dither" : "") + ", " +
                                std::to_string(info.samplerate) + " Hz " + (info.channels == 1 ? "mono" : "stereo") +
                                ", " + duration(info.frames, info.samplerate);
    std::fprintf(stderr, "%s -> %s: %s\n", shownName(options.input, "standard input").c_str(), outputFile.name().c_str(),
                 written.c_str());
}

// Works in two passes. The first plans an output path for each input and notes a refusal where
// that path may not be written; the second renders in the order given and reports refusals and
// failures in their turn. What is wrong with the batch as a whole throws before the first pass.
int renderIntoFolder(const RenderOptions& options, const std::vector<std::string>& inputs, const std::string& folder)
{
    if (!options.stateOut.empty())
        throw Failure(kExitUsage, "--save-state names one file; it cannot go with --out-dir");
    if (std::find(inputs.begin(), inputs.end(), "-") != inputs.end())
        throw Failure(kExitUsage, "- (standard input) has no name to write under; render it with IN OUT");
    struct stat status = {};
    if (stat(folder.c_str(), &status) != 0) {
        // Only a missing folder is made, and only its last part: mkdir() fails if the parent is
        // missing too. For any other error mkdir() is not called, so errno still holds the reason
        // stat() failed.
        if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0)
            throw Failure(kExitFailed, "cannot make the folder " + folder + ": " + std::strerror(errno));
    } else if (!S_ISDIR(status.st_mode)) {
        throw Failure(kExitUsage, "--out-dir " + folder + " is not a folder");
    }
    const std::string extension = options.format.empty() ? "" : extensionOfFormat(options.format);

    // Every OUT is checked against every input before anything is written, so that no render
    // replaces a file that a later one reads.
    std::vector<NamedFile> inputFiles;
    for (const std::string& input : inputs) inputFiles.emplace_back(input, Access::Read, "IN", "an input of this batch");
    std::vector<std::string> refusals(inputs.size());
    std::vector<std::string> outputs(inputs.size());
    std::vector<NamedFile> planned;
    for (size_t k = 0; k < inputs.size(); ++k) {
        // Without a slash rfind() gives npos, and npos + 1 wraps to 0: the whole input is the
        // name.
        const std::string name = inputs[k].substr(inputs[k].rfind('/') + 1);
        const size_t dot = name.rfind('.');
        // Only the last extension goes: "in/take.1.wav" with the extension "flac" becomes
        // "take.1.flac" in the folder. A name whose only dot comes first, such as ".wav", is kept
        // whole as the stem.
        const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        outputs[k] = folder + "/" + (extension.empty() ? name : stem + "." + extension);
        struct stat link = {};
        // lstat() looks at the link itself, where stat() would follow it. If nothing is there yet
        // the call fails and the path goes on to the checks below.
        if (lstat(outputs[k].c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            refusals[k] = "OUT " + outputs[k] + " is a symbolic link; --out-dir writes no file through one";
            continue;
        }
        // The input's own file is checked first, under its own wording; inputFiles holds it too
        // and would call it just an input of this batch.
        NamedFile own = inputFiles[k];
        own.object = "the input file itself";
        const NamedFile output(outputs[k], Access::Write, "OUT", "the OUT of " + inputs[k] + " already");
        try {
            refuseIfShared(output, {own});
            refuseIfShared(output, inputFiles);
            // Catches two inputs with the same name: "a/x.wav" and "b/x.wav" would both become
            // "x.wav" in the folder, so the second is refused. Only accepted outputs join planned,
            // so a refused one blocks no later input.
            refuseIfShared(output, planned);
            planned.push_back(output);
        } catch (const Failure& refused) {
            // Kept rather than thrown, so that the other inputs are still rendered.
            refusals[k] = refused.what();
        }
    }

    int worst = 0;
    for (size_t k = 0; k < inputs.size(); ++k) {
        RenderOptions one = options;
        one.input = inputs[k];
        one.output = outputs[k];
        try {
            // Thrown inside the try, so that a refusal is printed and counted just like a render
            // that failed.
            if (!refusals[k].empty()) throw Failure(kExitUsage, refusals[k]);
            render(one);
        } catch (const Failure& failure) {
            // By shell convention a status from 128 up means ended by a signal, such as 130 for
            // SIGINT; that stops the whole batch instead of moving on to the next file. An
            // exception that is not a Failure ends it too.
            if (failure.status >= 128) throw;
            // A message about reading IN names it already.
            const std::string message = failure.what();
            // rfind() with position 0 can match only at the start, so each comparison asks whether
            // the message begins with that text.
            const bool named = message.rfind("cannot read " + inputs[k] + ": ", 0) == 0 || message.rfind(inputs[k] + " ", 0) == 0;
            std::fprintf(stderr, "hollowtide-host: %s%s%s\n", named ? "" : inputs[k].c_str(), named ? "" : ": ",
                         message.c_str());
            // The highest status wins: files that end with 1, 0 and 2 make the batch answer 2.
            worst = std::max(worst, failure.status);
        }
    }
    return worst;
}

}  // namespace host
