// SPDX-License-Identifier: MIT
#include "host/formats/clap/clap_session.h"

#include <memory>

#include "host/formats/clap/clap_info.h"
#include "host/formats/clap/clap_library.h"
#include "host/formats/clap/clap_plugin.h"
#include "host/session/format_session.h"
#include "host/session/own_plugin.h"

namespace host {

// Opens a CLAP plug-in and wraps it as a PluginSession. A shared pointer handed to formatSession
// owns the instance, while the callbacks added here hold a plain reference, so they must not be
// called once that owner is gone.
PluginSession clapSession(const std::string& plugin, double sampleRate, int32_t blockSize,
                          const TransportSettings& transport)
{
    const auto owner = std::make_shared<ClapPlugin>(plugin, sampleRate, blockSize, transport);
    ClapPlugin& clap = *owner;
    PluginSession session = formatSession(owner);
    session.identity = {clapText(clap.descriptor().name), clapText(clap.descriptor().id) == kOwnClapId};
    session.display = [&clap](const Parameter& parameter) {
        // index is used unchecked, so the parameter must come from this plug-in.
        const ClapParameter& described = clap.parameterList()[static_cast<size_t>(parameter.index)];
        return clap.valueText(described, clap.value(described));
    };
    session.presets = [&clap] { return clapPresets(clap); };
    // plugin is copied because the caller's string may be gone by then.
    session.report = [&clap, plugin](const ReportRequest& request) { return clapReport(clap, plugin, request); };
    return session;
}

}  // namespace host
