// SPDX-License-Identifier: MIT
#include <charconv>
#include <cstring>
#include <string_view>

#include "framework/plugin.h"

namespace rad {
namespace {

// Answers a tool's requests: describe the plug-in as JSON, set every parameter, or read every
// parameter, both in plain values. One untyped pointer serves all three, and its layout depends on
// the request code. The description is built by appending to a string that the plug-in keeps,
// through small helpers that handle quoting and number formats. Setting the values also asks the
// audio side for a reset.
constexpr int32_t kDescribe = 1;
constexpr int32_t kSetAllPlain = 2;
constexpr int32_t kGetAllPlain = 3;

void appendString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Without the cast, a signed char from 0x80 up would be negative, pass the control byte
        // test and index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A null pointer is written as an empty JSON string; a string_view must not be built from null.
void appendString(std::string& out, const char* text) { appendString(out, std::string_view(text != nullptr ? text : "")); }

// to_chars writes exactly what "%.9g" writes in the C locale; the host's locale may
// use a decimal comma, which would break the JSON.
void appendNumber(std::string& out, double value)
{
    // Nine significant digits are enough to bring any finite float back exactly: 0.1f is written
    // as 0.100000001. The longest result fits well within the 32 characters.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9).ptr;
    out.append(text, end);
}

// Identifiers need every digit: 4294967295 has ten, and appendNumber would round it to nine.
void appendUnsigned(std::string& out, uint32_t value)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void appendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// A kind without a case of its own is reported as "float".
const char* kindText(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Int:
        return "int";
    case ParamKind::Bool:
        return "bool";
    case ParamKind::Choice:
        return "choice";
    default:
        return "float";
    }
}

void writeDescriptor(const Plugin& plugin, std::string& out)
{
    // The same string serves repeated requests, so the old text has to go before anything is
    // appended.
    out.clear();
    out += "{\"sdkTools\":1,\"name\":";
    appendString(out, plugin.name);
    out += ",\"vendor\":";
    appendString(out, plugin.vendor);
    out += ",\"uniqueId\":";
    appendUnsigned(out, plugin.uniqueId);
    out += ",\"version\":";
    appendNumber(out, static_cast<double>(plugin.version));
    out += ",\"isInstrument\":";
    appendBool(out, plugin.isInstrument);
    out += ",\"mpe\":";
    // A negative index means that no parameter switches MPE.
    appendBool(out, plugin.mpeEnabledParam >= 0);
    out += ",\"numInputs\":";
    appendNumber(out, static_cast<double>(plugin.numInputs));
    out += ",\"numOutputs\":";
    appendNumber(out, static_cast<double>(plugin.numOutputs));
    out += ",\"params\":[";
    for (size_t i = 0; i < plugin.params.size(); ++i) {
        const ParamInfo& info = plugin.params[i];
        // The comma goes before each object except the first, so an empty list still gives a valid
        // [].
        out += i == 0 ? "{" : ",{";
        out += "\"index\":";
        appendNumber(out, static_cast<double>(i));
        out += ",\"id\":";
        appendString(out, info.id);
        out += ",\"name\":";
        appendString(out, info.name);
        out += ",\"unit\":";
        appendString(out, info.unit);
        out += ",\"kind\":";
        appendString(out, kindText(info.kind));
        out += ",\"min\":";
        appendNumber(out, static_cast<double>(info.min));
        out += ",\"max\":";
        appendNumber(out, static_cast<double>(info.max));
        out += ",\"default\":";
        appendNumber(out, static_cast<double>(info.defaultValue));
        out += ",\"skew\":";
        appendNumber(out, static_cast<double>(info.skew));
        out += ",\"log\":";
        appendBool(out, info.log);
        out += ",\"decimals\":";
        appendNumber(out, static_cast<double>(info.decimals));
        out += ",\"choices\":[";
        for (size_t k = 0; k < info.choices.size(); ++k) {
            if (k != 0) out += ',';
            appendString(out, info.choices[k]);
        }
        out += "]}";
    }
    out += "],\"programs\":[";
    for (size_t p = 0; p < plugin.programs.size(); ++p) {
        const Program& program = plugin.programs[p];
        out += p == 0 ? "{" : ",{";
        out += "\"name\":";
        appendString(out, program.name);
        out += ",\"values\":[";
        for (size_t k = 0; k < program.values.size(); ++k) {
            if (k != 0) out += ',';
            appendNumber(out, static_cast<double>(program.values[k]));
        }
        out += "]}";
    }
    out += "]}";
}

}  // namespace

// The tool's buffers carry no alignment promise, so values go through memcpy.
int32_t Plugin::toolRequest(int32_t type, void* ptr)
{
    // Zero is also the answer to an unknown request and to a wrong count.
    if (ptr == nullptr) return 0;
    auto* bytes = static_cast<uint8_t*>(ptr);
    switch (type) {
    case kDescribe: {
        // The text lives in a member because the caller gets only a pointer to it. That pointer
        // holds until the next describe request rebuilds the text.
        writeDescriptor(*this, descriptorText);
        const char* text = descriptorText.c_str();
        // What is stored at ptr is the address of the text, not the text itself; the length
        // returned leaves out the closing zero.
        std::memcpy(ptr, &text, sizeof text);
        return static_cast<int32_t>(descriptorText.size());
    }
    case kSetAllPlain: {
        int32_t count = 0;
        std::memcpy(&count, bytes, sizeof count);
        // A mismatch is turned down before any parameter is touched, so a request never applies in
        // part.
        if (count != numParameters()) return 0;
        for (int32_t i = 0; i < count; ++i) {
            float plain = 0.0f;
            // The floats follow the 4-byte count without a gap: value 2 starts at byte 4 + 4 * 2 =
            // 12.
            std::memcpy(&plain, bytes + sizeof count + sizeof plain * static_cast<size_t>(i), sizeof plain);
            setParameterPlain(i, plain);
        }
        // Raised only after the last value is set, so the block that takes the flag resets from
        // the new values instead of gliding to them.
        resetPending.store(true, std::memory_order_seq_cst);
        return count;
    }
    case kGetAllPlain:
        // Unlike the set request, the reply has no count in front: value i starts at byte 4 * i,
        // and the caller must provide room for numParameters() floats.
        for (int32_t i = 0; i < numParameters(); ++i) {
            const float plain = getParameterPlain(i);
            std::memcpy(bytes + sizeof plain * static_cast<size_t>(i), &plain, sizeof plain);
        }
        return numParameters();
    default:
        return 0;
    }
}

}  // namespace rad
