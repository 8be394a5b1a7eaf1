#include "host/render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/aligned_render.h"
#include "host/audio_file.h"
#include "host/failure.h"
#include "host/plugin_session.h"
#include "host/progress_bar.h"
#include "host/replacing_file.h"
#include "host/timed_settings.h"

namespace host {

std::vector<char> readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Failure(kExitFailed, "cannot read " + path + ": " + std::strerror(errno));
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void render(const RenderOptions& options)
{
    if (sameFile(options.input, options.output))
        throw Failure(kExitUsage, "OUT " + options.output + " is the input file itself; choose another name");
    if (!options.stateOut.empty() && sameFile(options.input, options.stateOut))
        throw Failure(kExitUsage, "--save-state " + options.stateOut + " is the input file itself; choose another name");

    AudioFile input = AudioFile::read(options.input);
    const SF_INFO info = input.info();
    if (info.channels > 2)
        throw Failure(kExitUsage, options.input + " has " + std::to_string(info.channels) +
                                      " channels; only mono and stereo files can be rendered");
    const int format = outputFormat(info.format, info.channels, options.format, options.bits);

    PluginSession plugin = openPlugin(options.plugin, info.samplerate, options.blockSize, options.transport);
    if (!options.stateIn.empty()) plugin.loadState(options.stateIn);
    if (!options.preset.empty()) plugin.applyPreset(options.preset);
    const OutOfRange outOfRange = options.clamp ? OutOfRange::Clamp : OutOfRange::Refuse;
    applySettings(plugin, options.normalizedSettings, options.settings, outOfRange);
    const std::vector<TimedChange> changes =
        scheduleSettings(plugin, options.changes, options.transport, info.samplerate, outOfRange);

    std::optional<ReplacingFile> stateFile;
    if (!options.stateOut.empty()) stateFile.emplace(options.stateOut);
    ReplacingFile outputFile(options.output);
    AudioFile output = AudioFile::write(outputFile.temporaryPath(), info.samplerate, info.channels, format);
    ProgressBar progress(info.frames);
    renderAligned(
        plugin, info.channels, info.frames, [&](float* frames, int64_t count) { return input.readFrames(frames, count); },
        [&](const float* frames, int64_t count) { output.writeFrames(frames, count); },
        [&](int64_t done) { progress.update(done); }, changes);
    output.close();

    if (stateFile) {
        const std::vector<char> state = plugin.saveState(options.stateOut);
        if (state.empty()) throw Failure(kExitFailed, "the plug-in gave no state to save");
        stateFile->write(state.data(), state.size());
    }
    outputFile.commit();
    if (stateFile) stateFile->commit();
}

}  // namespace host
