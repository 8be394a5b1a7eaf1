// SPDX-License-Identifier: MIT
#include "host/formats/lv2/turtle_check.h"

#include <serd/serd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema#";
constexpr const char* kBase64Binary = "http://www.w3.org/2001/XMLSchema#base64Binary";
constexpr const char* kType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
constexpr const char* kPreset = "http://lv2plug.in/ns/ext/presets#Preset";

// The state files that lilv writes use these prefixes without declaring them, as lilv's
// reader knows them.
SerdEnv* environment()
{
    static const char* const kPrefixes[][2] = {{"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
                                               {"lv2", "http://lv2plug.in/ns/lv2core#"},
                                               {"pset", "http://lv2plug.in/ns/ext/presets#"},
                                               {"state", "http://lv2plug.in/ns/ext/state#"},
                                               {"xsd", kXsd}};
    SerdEnv* env = serd_env_new(nullptr);
    for (const auto& [name, uri] : kPrefixes)
        serd_env_set_prefix_from_strings(env, reinterpret_cast<const uint8_t*>(name), reinterpret_cast<const uint8_t*>(uri));
    return env;
}

struct Reading {
    SerdEnv* env = environment();
    std::string error;
    bool presetSeen = false;
};

// The text with every byte that is no printable ASCII as '?', so that a message never
// carries a file's control sequences to the terminal.
std::string printable(const char* text, size_t length)
{
    std::string shown(text, length);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
    return shown;
}

std::string at(unsigned line, unsigned column) { return "line " + std::to_string(line) + ", column " + std::to_string(column); }

SerdStatus noteError(void* handle, const SerdError* error)
{
    auto& reading = *static_cast<Reading*>(handle);
    if (!reading.error.empty()) return SERD_SUCCESS;
    char message[256];
    va_list args;
    va_copy(args, *error->args);
    // serd's own format string, which comes with its arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(message, sizeof message, error->fmt, args);
#pragma GCC diagnostic pop
    va_end(args);
    size_t length = std::strlen(message);
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == ' ')) --length;
    reading.error = at(error->line, error->col) + ": " + printable(message, length);
    return SERD_SUCCESS;
}

SerdStatus notePrefix(void* handle, const SerdNode* name, const SerdNode* uri)
{
    return serd_env_set_prefix(static_cast<Reading*>(handle)->env, name, uri);
}

SerdStatus noteBase(void* handle, const SerdNode* uri) { return serd_env_set_base_uri(static_cast<Reading*>(handle)->env, uri); }

// Base64 as RFC 4648 writes it, in lines: groups of four, '=' only to pad the last.
bool isBase64(const uint8_t* text, size_t length)
{
    size_t symbols = 0;
    size_t padding = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(text[i]);
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') ++padding;
        else if (!alphabet || padding > 0) return false;
        ++symbols;
    }
    return symbols % 4 == 0 && padding <= 2;
}

// Whether node, expanded in the document's prefixes, is the given URI.
bool isUri(SerdEnv* env, const SerdNode* node, const char* uri)
{
    SerdNode expanded = serd_env_expand_node(env, node);
    const bool same = expanded.buf != nullptr ? std::strcmp(reinterpret_cast<const char*>(expanded.buf), uri) == 0
                                              : node->type == SERD_URI && std::strcmp(reinterpret_cast<const char*>(node->buf), uri) == 0;
    serd_node_free(&expanded);
    return same;
}

SerdStatus noteStatement(void* handle, SerdStatementFlags, const SerdNode*, const SerdNode*, const SerdNode* predicate,
                         const SerdNode* object, const SerdNode* datatype, const SerdNode*)
{
    auto& reading = *static_cast<Reading*>(handle);
    if (!reading.error.empty()) return SERD_SUCCESS;
    if (datatype == nullptr) {
        if (isUri(reading.env, predicate, kType) && isUri(reading.env, object, kPreset)) reading.presetSeen = true;
        return SERD_SUCCESS;
    }
    if (isUri(reading.env, datatype, kBase64Binary) && !isBase64(object->buf, object->n_bytes))
        reading.error = "a base64Binary value is no base64: \"" +
                        printable(reinterpret_cast<const char*>(object->buf), std::min<size_t>(object->n_bytes, 24)) +
                        (object->n_bytes > 24 ? "...\"" : "\"");
    return SERD_SUCCESS;
}

template <typename Read>
std::string check(Read read, bool presetNeeded = false)
{
    Reading reading;
    SerdReader* reader = serd_reader_new(SERD_TURTLE, &reading, nullptr, noteBase, notePrefix, noteStatement, nullptr);
    serd_reader_set_strict(reader, true);
    serd_reader_set_error_sink(reader, noteError, &reading);
    const SerdStatus status = read(reader);
    serd_reader_free(reader);
    serd_env_free(reading.env);
    if (reading.error.empty() && status > SERD_FAILURE)
        reading.error = reinterpret_cast<const char*>(serd_strerror(status));
    if (reading.error.empty() && presetNeeded && !reading.presetSeen) reading.error = "nothing in it is a pset:Preset";
    return reading.error;
}

// serd reads on past the end of an empty string, so that is not given to it.
SerdStatus readText(SerdReader* reader, const std::string& text)
{
    return text.empty() ? SERD_SUCCESS : serd_reader_read_string(reader, reinterpret_cast<const uint8_t*>(text.c_str()));
}

}  // namespace

std::string turtleError(const std::string& text)
{
    return check([&](SerdReader* reader) { return readText(reader, text); });
}

std::string stateTurtleError(const std::string& text)
{
    return check([&](SerdReader* reader) { return readText(reader, text); }, true);
}

std::string turtleFileError(const std::string& path)
{
    return check([&](SerdReader* reader) {
        return serd_reader_read_file(reader, reinterpret_cast<const uint8_t*>(path.c_str()));
    });
}

}  // namespace host
