// SPDX-License-Identifier: MIT
// A loaded plug-in of any format as the commands drive it: a plain record of what they
// need, filled by each format's loader. The closures reach the instance that `instance`
// keeps alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/session/block_process.h"
#include "host/session/parameters.h"
#include "host/session/plugin_report.h"
#include "host/session/preset_list.h"

namespace host {

struct PluginIdentity {
    std::string name;
    bool ownPlugin = false;  // HOLLOW TIDE itself, in this format
};

struct PluginSession {
    PluginIdentity identity;
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t blockSize = 0;
    // The parameters, asked for only when a command names one.
    std::function<std::vector<Parameter>()> parameters;
    // The value's text as the plug-in shows it now.
    std::function<std::string(const Parameter& parameter)> display;

    std::function<void()> start;
    std::function<void()> stop;
    // One block of at most blockSize frames; the transport then moves on by it. Empty
    // when the plug-in cannot process audio.
    BlockProcess process;
    // Where the format takes changes inside a block: the frame of the next block at which
    // the changes set from now on apply (0 after each block). Empty: the block is split at
    // each change.
    std::function<void(int32_t frame)> changesAt;
    // Frames, as the plug-in reports them now (some settle only after the first block).
    std::function<int32_t()> latency;
    // Sets a parameter from the command line's text (read strictly, see value_reading.h) or
    // from a host value from 0 to 1; throws Failure naming what it accepts. Returns why the
    // value was changed (clamped), or nothing.
    std::function<std::string(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)> set;
    std::function<std::string(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)> setNormalized;
    // Loads a state file (throws Failure when it cannot be read or is refused) and says what
    // it held where the format tells (else empty); and the state as a file of that name
    // holds it.
    std::function<std::string(const std::string& path)> loadState;
    std::function<std::vector<char>(const std::string& path)> saveState;
    // A preset by name or URI; throws Failure when there is none such.
    std::function<void(const std::string& preset)> applyPreset;
    std::function<PresetList()> presets;
    // What info shows, after the state file that the request names was loaded.
    std::function<PluginReport(const ReportRequest& request)> report;

    std::shared_ptr<void> instance;
};

}  // namespace host
