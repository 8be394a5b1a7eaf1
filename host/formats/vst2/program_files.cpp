// SPDX-License-Identifier: MIT
#include "host/formats/vst2/program_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "host/formats/lv2/own_state.h"
#include "host/output/whole_file.h"
#include "host/session/own_plugin.h"
#include "host/session/parameters.h"
#include "host/session/preset_files.h"
#include "host/text/failure.h"
#include "host/text/terminal_text.h"
#include "vst2/program_file/program_file.h"

namespace host {
namespace {

// Moves state between files and a VST 2.x plug-in, and finds the presets made for it. The file's
// name picks the format: a program file is parsed and its id compared with the plug-in's before
// its chunk or values are handed over, an LV2 state is unwrapped for the plug-in with kOwnVstId,
// and other files go in as a raw chunk. Saving tells program files from raw chunks by the same
// name test. A preset asked for by name is looked up by scanning the preset folders, then takes
// the same loading path as a file, so both meet the same checks.
constexpr int32_t kProgramChunk = 1;  // effGetChunk / effSetChunk index: one program, not a bank
// Stops the build when the shared id and this four-character spelling differ; loadStateFile relies
// on that id to decide which plug-in gets the chunk of an LV2 state.
static_assert(kOwnVstId == vst2::fourCharCode("Lv1T"));

// Turns a parse error into a Failure that names the path, so callers deal with one exception type;
// findPresets depends on this to pass over broken files. The read stands outside the try, so its
// own errors go up unchanged.
vst2::ProgramFile readProgram(const std::string& path, FileSource source)
{
    const std::vector<char> bytes = readWholeFile(path, source);
    try {
        return vst2::readProgramFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    } catch (const vst2::ProgramFileError& error) {
        throw Failure(kExitFailed, path + " is not a usable program file: " + error.what());
    }
}

// applyProgram refuses a program that fails this test, while findPresets leaves it out without a
// message.
bool belongsTo(const vst2::ProgramFile& program, const EffectHost& host)
{
    return program.pluginId == host.effect().uniqueID;
}

// Hands the program to the plug-in; returns what it held.
std::string applyProgram(const EffectHost& host, const vst2::ProgramFile& program, const std::string& path)
{
    const vst2::AEffect& effect = host.effect();
    if (!belongsTo(program, host))
        throw Failure(kExitFailed, path + " is a preset of the plug-in with id '" + vst2::fourCharText(program.pluginId) +
                                       "', not of " + host.text(vst2::effGetEffectName) + " ('" +
                                       vst2::fourCharText(effect.uniqueID) + "')");
    // The name comes out of the file, so its control characters are escaped before it is shown.
    const std::string what = "program \"" + escapedControls(program.name) + "\"";
    if (program.kind == vst2::ProgramFile::Kind::Chunk) {
        const std::vector<char> chunk(program.chunk.begin(), program.chunk.end());
        // The index must match the one stateFileBytes saves with, or a single program would be
        // taken for the default kind of chunk.
        if (!host.loadState(chunk, kProgramChunk)) throw Failure(kExitFailed, "the plug-in refused the state in " + path);
        return what + " (a " + std::to_string(chunk.size()) + "-byte chunk)";
    }
    // The counts must be equal: a file with 10 values for a plug-in with 12 parameters is refused,
    // not applied in part.
    if (program.parameterCount != effect.numParams)
        throw Failure(kExitFailed, path + " holds " + std::to_string(program.parameterCount) +
                                       " parameter values; the plug-in has " + std::to_string(effect.numParams));
    // All values are checked before the first one is set, so a refused file leaves the parameters
    // as they were.
    for (int32_t i = 0; i < program.parameterCount; ++i) {
        const float value = program.parameters[static_cast<size_t>(i)];
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too; exactly 0 and 1 pass.
        if (!(value >= 0.0f && value <= 1.0f))
            throw Failure(kExitFailed, path + ": parameter " + std::to_string(i) + " holds a value outside 0 .. 1");
    }
    for (int32_t i = 0; i < program.parameterCount; ++i)
        effect.setParameter(&host.effect(), i, program.parameters[static_cast<size_t>(i)]);
    return what + " (" + std::to_string(program.parameterCount) + " parameter values)";
}

}  // namespace

std::string loadStateFile(const EffectHost& host, const std::string& path)
{
    if (namesProgramFile(path)) return applyProgram(host, readProgram(path, FileSource::Named), path);
    // HOLLOW TIDE's LV2 state holds the chunk that its VST 2.x build takes.
    if (namesLv2StateFile(path) && host.effect().uniqueID == kOwnVstId) {
        const std::vector<char> chunk = ownChunkOfLv2State(readWholeFile(path), path);
        if (!host.loadState(chunk)) throw Failure(kExitFailed, "the plug-in refused the state in " + path);
        return "an LV2 state (a " + std::to_string(chunk.size()) + "-byte chunk)";
    }
    // An LV2 state file offered to a plug-in with another id also ends here, and the plug-in
    // itself accepts or refuses the bytes.
    const std::vector<char> chunk = readWholeFile(path);
    if (!host.loadState(chunk)) throw Failure(kExitFailed, "the plug-in refused the state in " + path);
    return "a " + std::to_string(chunk.size()) + "-byte state chunk";
}

std::vector<char> stateFileBytes(const EffectHost& host, const std::string& path)
{
    // The raw form uses the default index, as the raw load in loadStateFile does.
    if (!namesProgramFile(path)) return host.state();
    const vst2::AEffect& effect = host.effect();
    vst2::ProgramFile program;
    program.pluginId = effect.uniqueID;
    program.pluginVersion = effect.version;
    program.parameterCount = effect.numParams;
    // Only the stem becomes the program's name: "pads/Warm.fxp" is saved as "Warm".
    program.name = std::filesystem::path(path).stem().string();
    if (effect.flags & vst2::effFlagsProgramChunks) {
        const std::vector<char> chunk = host.state(kProgramChunk);
        // An empty result tells the caller that the plug-in gave no state; no program file is
        // wrapped round an empty chunk.
        if (chunk.empty()) return {};
        program.kind = vst2::ProgramFile::Kind::Chunk;
        program.chunk.assign(chunk.begin(), chunk.end());
    } else {
        program.kind = vst2::ProgramFile::Kind::Parameters;
        // Exactly numParams values are stored, which agrees with parameterCount above and so
        // passes the count check in applyProgram on loading.
        for (int32_t i = 0; i < effect.numParams; ++i)
            program.parameters.push_back(effect.getParameter(&host.effect(), i));
    }
    const std::vector<uint8_t> bytes = vst2::writeProgramFile(program);
    return std::vector<char>(bytes.begin(), bytes.end());
}

std::vector<PresetFile> findPresets(const EffectHost& host)
{
    std::vector<PresetFile> presets;
    for (const std::string& folder : presetFolders()) {
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an empty range instead of an
        // exception, so the remaining folders are still searched.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string path = entry.path().string();
            // The name is tested first, so unrelated files are passed over without a message.
            if (!namesProgramFile(path)) continue;
            // Keeps a directory or a pipe with a matching name from being opened; a link to a
            // regular file passes.
            if (!entry.is_regular_file(error)) {
                std::fprintf(stderr, "hollowtide-host: skipped %s: not a regular file\n", path.c_str());
                continue;
            }
            try {
                const vst2::ProgramFile program = readProgram(path, FileSource::Found);
                if (belongsTo(program, host)) presets.push_back({program.name, path});
            } catch (const Failure&) {
                // A broken file is no preset; loading it by path says what is wrong.
            }
        }
    }
    std::sort(presets.begin(), presets.end(),
              [](const PresetFile& a, const PresetFile& b) { return presetLowercase(a.name) < presetLowercase(b.name); });
    return presets;
}

void applyPreset(const EffectHost& host, const std::string& nameOrFile)
{
    // An argument that presetFile resolves to a file is loaded at once, without a scan of the
    // folders.
    if (const std::optional<std::string> file = presetFile(nameOrFile)) {
        loadStateFile(host, *file);
        return;
    }
    const std::vector<PresetFile> presets = findPresets(host);
    const std::string wanted = presetLowercase(nameOrFile);
    // The first match in sorted order wins. A program "Warm Pad" stored in pad01.fxp is found by
    // "warm pad" and by "PAD01".
    for (const PresetFile& preset : presets) {
        if (presetLowercase(preset.name) == wanted || presetLowercase(std::filesystem::path(preset.path).stem().string()) == wanted) {
            // findPresets kept only name and path, so the file is read and checked again here, and
            // a refusal now reaches the user.
            loadStateFile(host, preset.path);
            return;
        }
    }
    std::vector<std::string> names;
    for (const PresetFile& preset : presets) names.push_back(escapedControls(preset.name));
    if (names.empty())
        throw Failure(kExitUsage, "--preset " + nameOrFile + ": no presets of " + host.text(vst2::effGetEffectName) +
                                      " are installed; name a .fxp file instead");
    throw Failure(kExitUsage, "--preset " + nameOrFile + ": no such preset; the presets are " + joined(names));
}

}  // namespace host
