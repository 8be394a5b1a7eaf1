// SPDX-License-Identifier: MIT
// Writes the source of the CLAP library's factory preset table: per preset of the effect,
// its name, its comment and the plug-in's state chunk with its values.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "effect/factory_presets.h"
#include "framework/plugin.h"

namespace {

// A text as a C string literal: every byte that is not printable ASCII, and the quote
// and backslash, in octal.
std::string literal(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            quoted += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            quoted += escaped;
        }
    }
    return quoted + "\"";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE\n", argv[0]);
        return 2;
    }
    std::ofstream file(argv[1]);
    file << "// SPDX-License-Identifier: MIT\n// Written by the build from the effect's factory presets.\n"
            "#include \"clap/factory_presets.h\"\n\nnamespace clap {\nnamespace {\n\n";
    size_t count = 0;
    std::string table;
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        const std::unique_ptr<rad::Plugin> made = rad::createPlugin();
        rad::Plugin& plugin = *made;
        const std::vector<float> values = hollowtide::presetPlainValues(preset, plugin);
        for (size_t i = 0; i < values.size(); ++i) plugin.setParameterPlain(static_cast<int32_t>(i), values[i]);
        const std::vector<uint8_t>& chunk = plugin.getChunk();
        file << "const uint8_t kChunk" << count << "[] = {";
        for (size_t i = 0; i < chunk.size(); ++i) file << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(chunk[i]) << ",";
        file << "\n};\n";
        table += "    {" + literal(preset.name) + ", " + literal(preset.comment) + ", kChunk" + std::to_string(count) + ", sizeof kChunk" +
                 std::to_string(count) + "},\n";
        ++count;
    }
    file << "\n}  // namespace\n\nconst FactoryPreset kFactoryPresets[] = {\n"
         << table << "};\nconst size_t kFactoryPresetCount = " << count << ";\n\n}  // namespace clap\n";
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
