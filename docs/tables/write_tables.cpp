// SPDX-License-Identifier: MIT
// Writes docs/parameters.md and docs/presets.md from the parameter table and the factory
// presets, so that what the documents say is what the plug-in has; a test holds the
// committed documents to what this writes.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "effect/factory_presets.h"
#include "framework/plugin.h"

namespace {

// Renders both documents as strings from one freshly created plug-in, then writes them to the
// folder given on the command line. The values pass through number, valueText and rangeText, so a
// value reads the same in both documents, and free text passes through cell before it enters a
// row. The plug-in is only read, for its parameter and meter descriptions.
const char* const kWrittenNote =
    "<!-- Written by the build from the plug-in's tables (effect/parameters.cpp, "
    "effect/factory_presets.h): change the tables, then copy the build's file here. -->\n\n";

// The shortest text that reads back as the same float.
std::string number(float value)
{
    // Ample for the shortest form of any float, so the result's error code needs no check.
    // to_chars writes no terminating zero: the end of the text comes from result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A plain value as the documents show it: a choice by its name, a switch as Off or On, a
// number with its unit.
std::string valueText(const rad::ParamInfo& info, float plain)
{
    // Choices and switches return here; the numeric kinds leave the switch to get their unit
    // below.
    switch (info.kind) {
    case rad::ParamKind::Choice:
    case rad::ParamKind::Bool:
        return info.formatValue(plain);
    case rad::ParamKind::Int:
    case rad::ParamKind::Float:
        break;
    }
    // A parameter without a unit gets no trailing space: 0.5 alone, but 0.5 ms with the unit ms.
    return info.unit.empty() ? number(plain) : number(plain) + " " + info.unit;
}

std::string rangeText(const rad::ParamInfo& info)
{
    // Choices list their names in the order of the table, and a switch has fixed words; neither
    // has bounds to print.
    switch (info.kind) {
    case rad::ParamKind::Choice: {
        std::string names;
        for (const std::string& choice : info.choices) names += (names.empty() ? "" : ", ") + choice;
        return names;
    }
    case rad::ParamKind::Bool:
        return "Off, On";
    case rad::ParamKind::Int:
    case rad::ParamKind::Float:
        break;
    }
    // The unit stands once, after the upper bound: bounds of 20 and 20000 in Hz give 20 .. 20000
    // Hz.
    const std::string range = number(info.min) + " .. " + valueText(info, info.max);
    return info.log ? range + ", logarithmic" : range;
}

// A table cell: a bar would end it.
std::string cell(std::string_view text)
{
    // Each bar gets a backslash before it and everything else passes unchanged, line breaks
    // included, so a text for a cell must be a single line.
    std::string out;
    for (const char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

std::string parametersDocument(const rad::Plugin& plugin)
{
    std::ostringstream out;
    out << kWrittenNote << "# Parameters\n\n"
        << plugin.name << " has " << plugin.numParameters()
        << " parameters, numbered as hosts keep their automation. `hollowtide-host` takes a parameter "
           "by its number, its id or its name (`--set depth=90`).\n\n"
        << "| # | id | name | range | default | what it does |\n"
        << "|---|---|---|---|---|---|\n";
    // The row's number is the index into params, so params must hold at least numParameters
    // entries.
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        const rad::ParamInfo& info = plugin.params[static_cast<size_t>(i)];
        // The id goes in without cell, so it must hold neither a bar nor a backquote. The range is
        // escaped after its choices are joined, which covers a bar in any of their names.
        out << "| " << i << " | `" << info.id << "` | " << cell(info.name) << " | " << cell(rangeText(info)) << " | "
            << cell(valueText(info, info.defaultValue)) << " | " << cell(info.comment) << " |\n";
    }
    out << "\n## Meters\n\n"
        << "Read-only levels that the plug-in reports at the end of every block, for hosts to draw.\n\n"
        << "| id | name | range | what it shows |\n"
        << "|---|---|---|---|\n";
    // Bounds are printed through number and the dB is written here, since a meter's range is in
    // decibels.
    for (const rad::GainMeter& meter : plugin.meters) {
        out << "| `" << meter.id << "` | " << cell(meter.name) << " | " << number(meter.minimumDb) << " .. "
            << number(meter.maximumDb) << " dB | " << cell(meter.comment) << " |\n";
    }
    return out.str();
}

// What a preset sets, as its table entry lists it.
std::string changesText(const hollowtide::FactoryPreset& preset, const rad::Plugin& plugin)
{
    // A preset that changes nothing gets words, so that its cell is not left empty.
    if (preset.changes.empty()) return "nothing: every default";
    std::string text;
    for (const hollowtide::PresetValue& change : preset.changes) {
        // The parameter is used as an index without a check: a preset's entry must name one that
        // the plug-in has.
        const rad::ParamInfo& info = plugin.params[static_cast<size_t>(change.parameter)];
        // The change holds a plain value, not a normalized one, so it goes through the same
        // formatting as the defaults in the parameter document.
        text += (text.empty() ? "" : ", ") + info.name + ": " + valueText(info, change.plain);
    }
    return text;
}

std::string presetsDocument(const rad::Plugin& plugin)
{
    std::ostringstream out;
    out << kWrittenNote << "# Factory presets\n\n"
        << "Each preset sets the values named here; every other parameter keeps its default "
           "([parameters](parameters.md)). LV2 hosts list them with their comments, VST 3 hosts in the "
           "program list, CLAP hosts through preset discovery, and VST 2.x hosts load their program "
           "files, installed in `/usr/share/hollowtide/presets/`. "
           "`hollowtide-host` takes one by its name or its file (`--preset kick-duck`).\n\n"
        << "| preset | file | what it does | what it sets |\n"
        << "|---|---|---|---|\n";
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        // The table stores the file's name without its extension, which is added here.
        out << "| " << cell(preset.name) << " | `" << preset.fileStem << ".fxp` | " << cell(preset.comment) << " | "
            << cell(changesText(preset, plugin)) << " |\n";
    }
    return out.str();
}

bool writeFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends as they are written, so the bytes are the same on every platform
    // and can be compared with the committed files.
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closed before the check because buffered text may reach the disk only now: a full disk can
    // show first at this point. A file that did not open fails the same check.
    file.close();
    if (!file) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong call returns 2, a failed write 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    // The second document is not written when the first fails. The folder must exist already,
    // since opening a file creates none.
    const bool ok = writeFile(folder + "/parameters.md", parametersDocument(*plugin)) &&
                    writeFile(folder + "/presets.md", presetsDocument(*plugin));
    return ok ? 0 : 1;
}
