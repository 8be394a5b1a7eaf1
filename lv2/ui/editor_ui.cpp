// SPDX-License-Identifier: MIT
// The LV2 editor, a UI binary of its own beside the plug-in's (which never needs cairo or
// X11): an effect of the UI's own holds the values the host reports on the control ports,
// so that texts and the curve are what the audio does with them; the editor's edits go
// back as port writes, between touches where the host offers them; the meters and the
// place in the period arrive as port events and show on the host's idle calls. The ports
// are the only channel to the plug-in, which may run in another process. Every call comes
// on the host's UI thread, and no exception leaves one.
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "editor/x11_view.h"
#include "lv2/ports.h"

namespace lv2 {
namespace {

const void* featureData(const LV2_Feature* const* features, const char* uri, bool& offered)
{
    offered = false;
    for (const LV2_Feature* const* feature = features; features != nullptr && *feature != nullptr; ++feature) {
        if (std::strcmp((*feature)->URI, uri) == 0) {
            offered = true;
            return (*feature)->data;
        }
    }
    return nullptr;
}

template <typename Data>
const Data* featureOf(const LV2_Feature* const* features, const char* uri)
{
    bool offered;
    return static_cast<const Data*>(featureData(features, uri, offered));
}

// The host's scale factor among its options, or 1.
double scaleFactorOf(const LV2_Feature* const* features)
{
    const auto* map = featureOf<LV2_URID_Map>(features, LV2_URID__map);
    const auto* options = featureOf<LV2_Options_Option>(features, LV2_OPTIONS__options);
    if (map == nullptr || options == nullptr) return 1.0;
    const LV2_URID scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID atomFloat = map->map(map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
        if (option->key == scaleFactor && option->type == atomFloat && option->size == sizeof(float) &&
            option->value != nullptr) {
            return static_cast<double>(*static_cast<const float*>(option->value));
        }
    }
    return 1.0;
}

// The editor's edits as the host takes them: plain values on the parameters' ports.
class PortWrites final : public editor::ParameterEdits {
public:
    PortWrites(const rad::Plugin& effect, LV2UI_Write_Function writeFunction, LV2UI_Controller hostController,
               const LV2UI_Touch* hostTouch)
        : plugin(effect), layout(PortLayout::of(effect)), write(writeFunction), controller(hostController),
          touch(hostTouch)
    {
    }

    void beginEdit(int32_t parameter) override { touched(parameter, true); }
    void performEdit(int32_t parameter, float) override
    {
        const float plain = plugin.getParameterPlain(parameter);
        write(controller, portOf(parameter), sizeof plain, 0, &plain);
    }
    void endEdit(int32_t parameter) override { touched(parameter, false); }

private:
    uint32_t portOf(int32_t parameter) const { return layout.firstParameter + static_cast<uint32_t>(parameter); }
    void touched(int32_t parameter, bool grabbed)
    {
        if (touch != nullptr) touch->touch(touch->handle, portOf(parameter), grabbed);
    }

    const rad::Plugin& plugin;
    PortLayout layout;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
};

struct EditorUi {
    EditorUi(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
        : plugin(rad::createPlugin()), layout(PortLayout::of(*plugin)), edits(*plugin, write, controller, touch)
    {
    }

    // A value the host reports. A parameter's sets the effect's cell and sends nothing back,
    // so that no echo of the editor's own write returns to the host.
    void portEvent(uint32_t port, float value)
    {
        if (!std::isfinite(value)) return;
        if (port >= layout.firstParameter && port < layout.latency) {
            plugin->setParameterPlain(static_cast<int32_t>(port - layout.firstParameter), value);
        } else if (port >= layout.firstMeter && port < layout.position) {
            const size_t meter = port - layout.firstMeter;
            if (meter < static_cast<size_t>(rad::kMaxPublishedMeters)) {
                reading.meterFills[meter] = editor::meterFillOf(plugin->meters[meter], value);
            }
        } else if (port == layout.position) {
            reading.periodPosition = value >= 0.0f && value < 1.0f ? static_cast<double>(value) : 0.0;
        }
    }

    std::unique_ptr<rad::Plugin> plugin;
    PortLayout layout;
    PortWrites edits;
    editor::PlaybackReading reading;
    std::unique_ptr<editor::X11View> view;
};

EditorUi& uiOf(LV2UI_Handle handle) { return *static_cast<EditorUi*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    bool idleOffered;
    featureData(features, LV2_UI__idleInterface, idleOffered);
    const auto parent = reinterpret_cast<uintptr_t>(featureOf<void>(features, LV2_UI__parent));
    if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0 || write == nullptr || widget == nullptr ||
        !idleOffered || parent == 0) {
        return nullptr;
    }
    try {
        auto ui = std::make_unique<EditorUi>(write, controller, featureOf<LV2UI_Touch>(features, LV2_UI__touch));
        ui->view = editor::X11View::open(*ui->plugin, ui->edits, parent, 0, 0, scaleFactorOf(features));
        if (ui->view == nullptr) return nullptr;
        *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(ui->view->window()));
        if (const auto* resize = featureOf<LV2UI_Resize>(features, LV2_UI__resize)) {
            const editor::Layout& shown = ui->view->model().layout();
            resize->ui_resize(resize->handle, shown.width, shown.height);
        }
        return ui.release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete &uiOf(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    uiOf(handle).portEvent(port, value);
}

int idle(LV2UI_Handle handle)
{
    try {
        EditorUi& ui = uiOf(handle);
        ui.view->tick(ui.reading);
    } catch (...) {
    }
    return 0;
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace lv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &lv2::kDescriptor : nullptr;
}
