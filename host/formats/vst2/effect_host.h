// SPDX-License-Identifier: MIT
// One plug-in instance driven the way a host drives it: the audioMaster callback answers
// from a simulated transport, and all talk goes through the AEffect record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/formats/vst2/loaded_effect.h"
#include "host/formats/vst2/plugin_library.h"
#include "host/session/transport.h"

namespace host {

class EffectHost {
public:
    // Makes the instance, opens it and sets its sample rate and block size; throws
    // LoadError when the library makes no VST 2.x effect. Instances made one after the
    // other live side by side, each answered from its own transport.
    EffectHost(const PluginLibrary& library, double sampleRate, int32_t blockSize,
               const TransportSettings& transport);
    ~EffectHost();
    EffectHost(const EffectHost&) = delete;
    EffectHost& operator=(const EffectHost&) = delete;

    vst2::AEffect& effect() const { return *instance.get(); }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const
    {
        return instance.dispatch(opcode, index, value, ptr, opt);
    }
    int32_t blockSize() const { return maxBlock; }
    const std::string& pluginPath() const { return libraryPath; }

    // Switches processing on (effMainsChanged 1, effStartProcess) and off again.
    void start();
    void stop();
    // One block of at most blockSize() frames through processReplacing; the transport
    // then moves on by the block.
    void process(float** inputs, float** outputs, int32_t frames)
    {
        instance->processReplacing(instance.get(), inputs, outputs, frames);
        transport.advance(frames);
    }

    // The descriptor JSON of the 'MPcs' tool request, when the plug-in answers it.
    std::optional<std::string> descriptorJson() const;
    // The state chunk (effGetChunk), and loading one (effSetChunk): false when refused.
    // The index is 0 for the whole state, 1 for one program (a preset file's).
    std::vector<char> state(int32_t index = 0) const;
    bool loadState(const std::vector<char>& bytes, int32_t index = 0) const;

    std::string text(int32_t opcode, int32_t index = 0) const;

private:
    static intptr_t callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt);

    std::string libraryPath;
    double sampleRate;
    int32_t maxBlock;
    Transport transport;
    // The time that the last audioMasterGetTime handed out, which the plug-in reads after
    // the call.
    vst2::VstTimeInfo time = {};
    bool running = false;
    LoadedEffect instance;
};

}  // namespace host
