// SPDX-License-Identifier: MIT
// Writes the factory presets as a C++ source of the VST 3 module's program list: for each
// preset its name and every parameter's plain value, as a host that chose the preset gets
// them.
#include <bit>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "effect/factory_presets.h"
#include "framework/plugin.h"

namespace {

// Escapes the two characters that would end or alter a C++ string literal: a"b becomes "a\"b".
// Other characters pass through as they are, so a name must not hold a line break.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit status 2 marks a wrong call, and 1 further down a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE\n", argv[0]);
        return 2;
    }
    const std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    std::string source =
        "// SPDX-License-Identifier: MIT\n"
        "// Written by the build from the factory preset table.\n"
        "#include \"vst3/factory_programs.h\"\n\nnamespace vst3 {\nnamespace {\n\n";
    // Numbers the arrays. The second loop restarts at 0 and walks the same table in the same
    // order, so row n names the array kValuesn.
    size_t count = 0;
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        source += "constexpr uint32_t kValues" + std::to_string(count++) + "[] = {";
        for (const float value : hollowtide::presetPlainValues(preset, *plugin)) {
            char bits[16];
            // The bit pattern keeps the float exact, with no decimal rounding: 1.0f is written as
            // 0x3F800000u. Each entry takes 13 characters and the NUL, which fits the 16 bytes.
            std::snprintf(bits, sizeof bits, "0x%08Xu, ", std::bit_cast<uint32_t>(value));
            source += bits;
        }
        source += "};\n";
    }
    source += "\n}  // namespace\n\nconst FactoryProgram kFactoryPrograms[] = {\n";
    count = 0;
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        const std::string values = "kValues" + std::to_string(count++);
        source += "    {" + quoted(preset.name) + ", " + values + ", sizeof " + values + " / sizeof " + values + "[0]},\n";
    }
    source += "};\nconst size_t kFactoryProgramCount = " + std::to_string(count) + ";\n\n}  // namespace vst3\n";

    std::ofstream file(argv[1], std::ios::binary);
    file << source;
    // Closing flushes the buffered text, so the test below also catches a write that fails this
    // late.
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
