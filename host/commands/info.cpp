// SPDX-License-Identifier: MIT
#include "host/commands/info.h"

#include <nlohmann/json.hpp>

#include "host/formats/open_plugin.h"
#include "host/session/plugin_report.h"
#include "host/session/plugin_session.h"
#include "host/session/preset_list.h"
#include "host/text/text_table.h"

namespace host {

namespace {

// Opens a plug-in, asks its session for a report or for its preset list, and writes the answer to
// the given stream. Both printing functions open the plug-in through the same helper, so both
// answers come from a session at one fixed sample rate and block size. The same rate goes into the
// report request.
constexpr double kInfoSampleRate = 48000.0;
constexpr int32_t kInfoBlockSize = 512;

PluginSession openForInfo(const std::string& pluginPath)
{
    return openPlugin(pluginPath, kInfoSampleRate, kInfoBlockSize, TransportSettings{});
}

}  // namespace

void printInfo(const std::string& pluginPath, bool asJson, const std::string& stateFile, std::FILE* out)
{
    PluginSession session = openForInfo(pluginPath);
    ReportRequest request;
    request.sampleRate = kInfoSampleRate;
    request.stateFile = stateFile;
    // Loaded before report() runs, with the outcome passed on in the request; without a state file
    // stateHeld keeps its default.
    if (!stateFile.empty()) request.stateHeld = session.loadState(stateFile);
    const PluginReport report = session.report(request);
    if (asJson) {
        // The replace handler puts U+FFFD where a text is not valid UTF-8; the default handler
        // would throw instead.
        std::fprintf(out, "%s\n", report.json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        return;
    }
    std::fprintf(out, "%s by %s (%s)\n", report.name.c_str(), report.maker.c_str(), pluginPath.c_str());
    for (const ReportLine& line : report.lines) std::fprintf(out, "  %-11s %s\n", line.label.c_str(), line.text.c_str());
    std::fprintf(out, "\n");
    printTable(report.headings, report.rows, out);
}

void printPresets(const std::string& pluginPath, std::FILE* out)
{
    printPresetList(openForInfo(pluginPath).presets(), out);
}

}  // namespace host
