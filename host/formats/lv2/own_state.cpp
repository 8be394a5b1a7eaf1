// SPDX-License-Identifier: MIT
#include "host/formats/lv2/own_state.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "host/formats/lv2/lv2_plugin.h"
#include "host/formats/lv2/lv2_restore.h"
#include "host/session/own_plugin.h"
#include "host/text/failure.h"
#include "vst2/program_file/program_file.h"

namespace host {

bool namesLv2StateFile(const std::string& path)
{
    if (path.size() <= 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == ".ttl";
}

std::vector<char> ownChunkOfProgramFile(const std::vector<char>& bytes, const std::string& path)
{
    vst2::ProgramFile program;
    try {
        program = vst2::readProgramFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    } catch (const vst2::ProgramFileError& error) {
        throw Failure(kExitFailed, path + " is not a usable program file: " + error.what());
    }
    if (program.pluginId != kOwnVstId)
        throw Failure(kExitFailed, path + " is a preset of the plug-in with id '" + vst2::fourCharText(program.pluginId) +
                                       "', not of HOLLOW TIDE ('" + vst2::fourCharText(kOwnVstId) + "')");
    if (program.kind != vst2::ProgramFile::Kind::Chunk)
        throw Failure(kExitFailed, path + " holds parameter values, not HOLLOW TIDE's state chunk");
    return std::vector<char>(program.chunk.begin(), program.chunk.end());
}

std::vector<char> ownChunkOfLv2State(const std::vector<char>& bytes, const std::string& path)
{
    LilvWorld* world = lilv_world_new();
    UridMap urids;
    LilvState* state = nullptr;
    try {
        state = readLv2State(world, urids.mapFeature(), bytes, path);
    } catch (const Failure&) {
        lilv_world_free(world);
        throw;
    }
    const LilvNode* owner = lilv_state_get_plugin_uri(state);
    const std::string uri = owner != nullptr ? lilv_node_as_uri(owner) : "";
    const std::optional<std::vector<char>> chunk =
        stateProperty(state, urids.map(kOwnLv2ChunkKey), urids.map(LV2_ATOM__Chunk));
    lilv_state_free(state);
    lilv_world_free(world);
    if (uri != kOwnLv2Uri)
        throw Failure(kExitFailed, path + " is a state of " + (uri.empty() ? "no plug-in" : uri) + ", not of HOLLOW TIDE");
    if (!chunk) throw Failure(kExitFailed, path + " holds no HOLLOW TIDE state chunk");
    return *chunk;
}

std::vector<std::pair<std::string, float>> ownChunkValues(const std::vector<char>& chunk)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    constexpr size_t kHeader = 12;
    if (chunk.size() < kHeader || std::memcmp(bytes, "MPCP", 4) != 0) return {};
    const size_t entrySize = u32(4) >= 2 ? 8 : 4;
    const uint32_t count = u32(8);
    std::vector<std::pair<std::string, float>> values;
    size_t position = kHeader;
    for (uint32_t n = 0; n < count && position < chunk.size(); ++n) {
        const size_t idLength = bytes[position];
        if (chunk.size() - position - 1 < idLength + entrySize) return {};
        values.emplace_back(std::string(chunk.data() + position + 1, idLength),
                            std::bit_cast<float>(u32(position + 1 + idLength)));
        position += 1 + idLength + entrySize;
    }
    return values;
}

}  // namespace host
