// SPDX-License-Identifier: MIT
// Writes one VST 2.x program file per factory preset: the plug-in's own state chunk with
// the preset's values, as a host that saved the program would have it.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "effect/factory_presets.h"
#include "framework/plugin.h"
#include "vst2/program_file/program_file.h"

// Builds each factory preset's program by setting its values on a plug-in instance and taking that
// instance's chunk, then writes it through writeProgramFile into the folder given as the one
// argument. It returns 2 for a wrong argument count and 1 at the first file that fails, leaving
// those already written in place.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        // A new instance for each preset keeps one preset's state out of the next one's chunk.
        const std::unique_ptr<rad::Plugin> made = rad::createPlugin();
        rad::Plugin& plugin = *made;
        const std::vector<float> values = hollowtide::presetPlainValues(preset, plugin);
        // The position in values is the parameter index. This must finish before getChunk, which
        // captures the state.
        for (size_t i = 0; i < values.size(); ++i) plugin.setParameterPlain(static_cast<int32_t>(i), values[i]);
        vst2::ProgramFile program;
        program.kind = vst2::ProgramFile::Kind::Chunk;
        program.pluginId = static_cast<int32_t>(plugin.uniqueId);
        program.pluginVersion = plugin.version;
        program.parameterCount = plugin.numParameters();
        program.name = preset.name;
        program.chunk = plugin.getChunk();
        const std::vector<uint8_t> bytes = vst2::writeProgramFile(program);

        const std::string path = std::string(argv[1]) + "/" + std::string(preset.fileStem) + ".fxp";
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test after it also catches a failure that shows only
        // then, as well as a failed open.
        file.close();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
