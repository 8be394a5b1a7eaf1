// SPDX-License-Identifier: MIT
// The PluginSession of a format's plug-in object that the record's closures call by the
// same names: audio pins, parameters, start and stop, process, latency, settings, state
// files and presets. setNormalized and changesAt are left out where the object has none;
// the format adds its identity, display, preset list and report.
#pragma once

#include <memory>
#include <string>

#include "host/output/whole_file.h"
#include "host/session/plugin_session.h"

namespace host {

template <typename Plugin>
PluginSession formatSession(std::shared_ptr<Plugin> owner)
{
    Plugin& p = *owner;
    PluginSession session;
    session.inputs = p.audioInputs();
    session.outputs = p.audioOutputs();
    session.blockSize = p.blockSize();
    session.parameters = [&p] { return p.parameters(); };
    session.start = [&p] { p.start(); };
    session.stop = [&p] { p.stop(); };
    session.process = BlockProcess::of(p);
    session.latency = [&p] { return p.latency(); };
    session.set = [&p](const Parameter& parameter, const std::string& text, OutOfRange outOfRange) {
        return p.set(parameter, text, outOfRange);
    };
    if constexpr (requires(const Parameter& parameter, const std::string& text) {
                      p.setNormalized(parameter, text, OutOfRange::Refuse);
                  }) {
        session.setNormalized = [&p](const Parameter& parameter, const std::string& text, OutOfRange outOfRange) {
            return p.setNormalized(parameter, text, outOfRange);
        };
    }
    // A format whose state files hold more than the plug-in's bytes reads and writes them
    // by the file's name itself.
    if constexpr (requires(const std::string& path) { p.loadState(path); }) {
        session.loadState = [&p](const std::string& path) {
            p.loadState(path);
            return std::string();
        };
        session.saveState = [&p](const std::string& path) { return p.saveState(path); };
    } else {
        session.loadState = [&p](const std::string& path) {
            p.loadState(readWholeFile(path), path);
            return std::string();
        };
        session.saveState = [&p](const std::string&) { return p.saveState(); };
    }
    if constexpr (requires(int32_t frame) { p.changesAt(frame); }) {
        session.changesAt = [&p](int32_t frame) { p.changesAt(frame); };
    }
    session.applyPreset = [&p](const std::string& preset) { p.applyPreset(preset); };
    session.instance = owner;
    return session;
}

}  // namespace host
