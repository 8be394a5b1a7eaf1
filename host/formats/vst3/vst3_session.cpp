// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_session.h"

#include <memory>

#include "host/formats/vst3/vst3_info.h"
#include "host/formats/vst3/vst3_plugin.h"
#include "host/session/format_session.h"

namespace host {

// Builds the session for one VST 3 bundle: the plug-in is made first, formatSession turns it into
// a PluginSession, and the identity, value display, presets and report are then set here from the
// VST 3 side.
PluginSession vst3Session(const std::string& bundle, double sampleRate, int32_t blockSize,
                          const TransportSettings& transport)
{
    const auto owner = std::make_shared<Vst3Plugin>(bundle, sampleRate, blockSize, transport);
    Vst3Plugin& plugin = *owner;
    PluginSession session = formatSession(owner);
    session.identity = {plugin.identity().name, plugin.isOwnClass()};
    // The closures hold a reference, not ownership, and are valid only while the Vst3Plugin lives.
    session.display = [&plugin](const Parameter& parameter) {
        const auto index = static_cast<size_t>(parameter.index);
        return plugin.display(index, plugin.normalized(index));
    };
    session.presets = [&plugin] { return vst3Presets(plugin); };
    session.report = [&plugin, bundle](const ReportRequest& request) { return vst3Report(plugin, bundle, request); };
    return session;
}

}  // namespace host
