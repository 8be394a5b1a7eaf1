#include "host/render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/aligned_render.h"
#include "host/audio_file.h"
#include "host/effect_host.h"
#include "host/failure.h"
#include "host/parameters.h"
#include "host/program_files.h"
#include "host/progress_bar.h"
#include "host/replacing_file.h"

namespace host {

namespace {

// --set-normalized first, then --set, each in the order given.
void applySettings(const EffectHost& host, const RenderOptions& options)
{
    if (options.settings.empty() && options.normalizedSettings.empty()) return;
    const PluginDescription description = describe(host);
    const OutOfRange outOfRange = options.clamp ? OutOfRange::Clamp : OutOfRange::Refuse;
    for (const bool normalized : {true, false}) {
        for (const std::string& setting : normalized ? options.normalizedSettings : options.settings) {
            const size_t equals = setting.find('=');
            if (equals == std::string::npos || equals == 0)
                throw Failure(kExitUsage, normalized ? "--set-normalized " + setting + ": write it as ID=V, e.g. --set-normalized 1=0.6"
                                                     : "--set " + setting + ": write it as ID=TEXT, e.g. --set depth=60");
            const Parameter& parameter = findParameter(description.parameters, setting.substr(0, equals));
            const std::string value = setting.substr(equals + 1);
            const std::string warning = normalized ? setNormalized(host, parameter, value, outOfRange)
                                                   : setFromText(host, parameter, value, outOfRange);
            if (!warning.empty()) std::fprintf(stderr, "hollowtide-host: %s\n", warning.c_str());
        }
    }
}

}  // namespace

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

    PluginLibrary library(options.plugin);
    EffectHost host(library, info.samplerate, options.blockSize, options.transport);
    if (!options.stateIn.empty()) loadStateFile(host, options.stateIn);
    if (!options.preset.empty()) applyPreset(host, options.preset);
    applySettings(host, options);

    std::optional<ReplacingFile> stateFile;
    if (!options.stateOut.empty()) stateFile.emplace(options.stateOut);
    ReplacingFile outputFile(options.output);
    AudioFile output = AudioFile::write(outputFile.temporaryPath(), info.samplerate, info.channels, format);
    ProgressBar progress(info.frames);
    renderAligned(
        host, info.channels, info.frames, [&](float* frames, int64_t count) { return input.readFrames(frames, count); },
        [&](const float* frames, int64_t count) { output.writeFrames(frames, count); },
        [&](int64_t done) { progress.update(done); });
    output.close();

    if (stateFile) {
        const std::vector<char> state = stateFileBytes(host, options.stateOut);
        if (state.empty()) throw Failure(kExitFailed, "the plug-in gave no state to save");
        stateFile->write(state.data(), state.size());
    }
    outputFile.commit();
    if (stateFile) stateFile->commit();
}

}  // namespace host
