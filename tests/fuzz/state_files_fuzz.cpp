// SPDX-License-Identifier: MIT
// The state files that render --state and info --state read, through the host's own
// loaders: built as fuzz_state_files for the VST 2.x library, a program file (.fxp) or a
// raw chunk; as fuzz_lv2_state_files (FUZZ_LV2_STATE) for the LV2 bundle, a state in
// Turtle; as fuzz_vst3_state_files (FUZZ_VST3_STATE) for the VST 3 bundle, its state file
// or a program file. The input's last byte chooses: bit 7 set, a file built from the bytes
// before it (a chunk of the plug-in's layout, inside a program file, a Turtle state with any
// port values and a base64 chunk, or a VST 3 state file of either class with any lengths,
// now and then cut short), else those bytes themselves; its low bit, which kind of file. A file is refused with a Failure, or loaded, and the
// plug-in then renders a block of finite samples.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/formats/open_plugin.h"
#include "host/session/plugin_session.h"
#include "host/text/failure.h"
#include "tests/fuzz/structured_input.h"

namespace {

constexpr int32_t kBlock = 64;

host::PluginSession open(const std::string& plugin)
{
    host::PluginSession session = host::openPlugin(plugin, 48000.0, kBlock, host::TransportSettings{});
    session.start();
    return session;
}

std::string folder()
{
    static const std::string made = [] {
        std::string pattern = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/fuzz-state-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return made;
}

std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t left = bytes.size() - at;
        const uint32_t group = static_cast<uint32_t>(bytes[at]) << 16 |
                               (left > 1 ? static_cast<uint32_t>(bytes[at + 1]) << 8 : 0) | (left > 2 ? bytes[at + 2] : 0);
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        text += left > 2 ? kDigits[group & 63] : '=';
    }
    return text;
}

std::string numberText(FuzzedDataProvider& input)
{
    const double number = fuzzing::interestingNumber(input);
    if (std::isnan(number)) return "\"NaN\"^^xsd:double";
    if (std::isinf(number)) return number > 0 ? "\"INF\"^^xsd:double" : "\"-INF\"^^xsd:double";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", number);
    std::string written = text;
    if (written.find_first_of(".e") == std::string::npos) written += ".0";
    return written;
}

std::string turtleState(FuzzedDataProvider& input)
{
    const char* const kSymbols[] = {"depth", "rate", "shape", "output", "mix", "threshold", "ceiling", "latency", "nothing"};
    std::string turtle = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                         "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                         "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                         "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
                         "<urn:hollowtide-host:state>\n\ta pset:Preset ;\n\tlv2:appliesTo <";
    turtle += input.ConsumeIntegralInRange<int>(0, 7) == 0 ? "urn:example:other" : "urn:lorvane:hollowtide";
    turtle += "> ;\n";
    const size_t ports = input.ConsumeIntegralInRange<size_t>(0, 5);
    for (size_t n = 0; n < ports; ++n) {
        turtle += n == 0 ? "\tlv2:port [\n" : " , [\n";
        turtle += std::string("\t\tlv2:symbol \"") + input.PickValueInArray(kSymbols) + "\" ;\n";
        turtle += "\t\tpset:value " + numberText(input) + "\n\t]";
    }
    if (ports > 0) turtle += " ;\n";
    std::string chunk = base64(fuzzing::stateChunk(input));
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0) chunk = input.ConsumeRandomLengthString(32);
    const char* const kTypes[] = {"xsd:base64Binary", "xsd:string", "xsd:hexBinary"};
    turtle += "\tstate:state [\n\t\t<urn:lorvane:hollowtide#chunk> \"\"\"" + chunk + "\"\"\"^^" +
              (input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.PickValueInArray(kTypes) : "xsd:base64Binary") +
              "\n\t] .\n";
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0) turtle.resize(input.ConsumeIntegralInRange<size_t>(0, turtle.size()));
    return turtle;
}

void appendNumber(std::string& bytes, uint64_t value, int size)
{
    for (int k = 0; k < size; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// The magic, a version, a class id, and the two parts, each with a length that is now and
// then not its own.
std::string vst3State(FuzzedDataProvider& input)
{
    static const uint8_t kOwnClass[16] = {0x6F, 0x1C, 0x2A, 0x57, 0xB3, 0xE0, 0x4D, 0x19,
                                          0x8A, 0x7F, 0x5C, 0x2E, 0x41, 0xD9, 0xB6, 0x0C};
    std::string bytes = "VST3STAT";
    appendNumber(bytes, input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.ConsumeIntegral<uint32_t>() : 1, 4);
    std::string classId(reinterpret_cast<const char*>(kOwnClass), sizeof kOwnClass);
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0) classId[input.ConsumeIntegralInRange<size_t>(0, 15)] ^= 1;
    bytes += classId;
    const std::vector<uint8_t> chunk = fuzzing::stateChunk(input);
    const std::string controller = input.ConsumeRandomLengthString(16);
    for (const std::string& part : {std::string(chunk.begin(), chunk.end()), controller}) {
        const bool lies = input.ConsumeIntegralInRange<int>(0, 7) == 0;
        appendNumber(bytes, lies ? input.ConsumeIntegral<uint64_t>() : part.size(), 8);
        bytes += part;
    }
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0) bytes.resize(input.ConsumeIntegralInRange<size_t>(0, bytes.size() + 4));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#if defined(FUZZ_LV2_STATE)
    static host::PluginSession plugin = open(HOLLOWTIDE_LV2_BUNDLE);
    const char* const kFiles[] = {"/state.ttl"};
#elif defined(FUZZ_VST3_STATE)
    static host::PluginSession plugin = open(HOLLOWTIDE_VST3_BUNDLE);
    const char* const kFiles[] = {"/state.fxp", "/state.vst3state"};
#else
    static host::PluginSession plugin = open(HOLLOWTIDE_LIBRARY);
    const char* const kFiles[] = {"/state.fxp", "/state.bin"};
#endif
    if (size == 0) return 0;
    const std::string file = folder() + kFiles[data[size - 1] % (sizeof kFiles / sizeof kFiles[0])];
    FuzzedDataProvider input(data, size - 1);
    std::string bytes;
    if ((data[size - 1] & 0x80) == 0) bytes = input.ConsumeRemainingBytesAsString();
    else if (file.ends_with(".ttl")) bytes = turtleState(input);
    else if (file.ends_with(".vst3state")) bytes = vst3State(input);
    else if (file.ends_with(".fxp")) {
        const std::vector<uint8_t> program = fuzzing::programFile(input);
        bytes.assign(program.begin(), program.end());
    }
    else {
        const std::vector<uint8_t> chunk = fuzzing::stateChunk(input);
        bytes.assign(chunk.begin(), chunk.end());
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    try {
        plugin.loadState(file);
    } catch (const host::Failure&) {
        return 0;
    }
    std::vector<float> left(kBlock, 0.25f), right(kBlock, -0.25f), outLeft(kBlock), outRight(kBlock);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    plugin.process(inputs, outputs, kBlock);
    for (const std::vector<float>* output : {&outLeft, &outRight})
        if (!std::all_of(output->begin(), output->end(), [](float sample) { return std::isfinite(sample); })) std::abort();
    return 0;
}
