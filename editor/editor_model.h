// SPDX-License-Identifier: MIT
// The editor without its drawing: the layout at the view's size and scale, what lies under
// the pointer, and the gestures that edit parameters. All of it runs on the editor's thread
// (the host's GUI thread); it reads the values and texts from the plug-in's cells each
// time, so it follows whatever else changes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/layout.h"
#include "editor/meter_hold.h"
#include "editor/parameter_edits.h"
#include "editor/playback_reading.h"
#include "framework/plugin.h"

namespace editor {

struct Target {
    enum class Kind { None, Control, Point };
    Kind kind = Kind::None;
    int32_t parameter = -1;

    bool operator==(const Target&) const = default;
};

class EditorModel {
public:
    static constexpr int32_t kDefaultWidth = 640;
    static constexpr int32_t kDefaultHeight = 380;
    // Two presses on one target this close (in the events' milliseconds) are a double-click.
    static constexpr uint32_t kDoubleClickMs = 400;
    // A drag over this many logical pixels sweeps a parameter's whole range; with shift, over
    // kFineFactor times as many.
    static constexpr double kDragRangePixels = 200.0;
    static constexpr double kFineFactor = 10.0;
    // One wheel step of a continuous parameter, of its normalized range; with shift, a tenth.
    static constexpr float kWheelStep = 0.01f;

    // The plug-in holds the values the editor shows; its cells take the editor's own edits
    // too, which go to the host through edits.
    // While it lives, the plug-in publishes its playback for it.
    EditorModel(rad::Plugin& plugin, ParameterEdits& edits);
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    void setSize(int32_t width, int32_t height, double scale);
    const Layout& layout() const { return viewLayout; }
    // The parameters shown as controls, in the order of the layout's cells.
    const std::vector<int32_t>& controls() const { return controlParameters; }
    rad::Plugin& plugin() const { return effect; }

    Target hitTest(double x, double y) const;
    // Where a curve point's handle lies now.
    void handleCentre(const rad::CurvePoint& point, double& x, double& y) const;

    // Pointer events in device pixels, with the event's time in milliseconds.
    void press(double x, double y, uint32_t timeMs);
    void move(double x, double y, bool shift);
    void release();
    void wheel(double x, double y, int32_t steps, bool shift);
    // The parameter being dragged, or -1.
    int32_t dragged() const { return dragParameter; }

    // A value typed in: a right-click on a control begins it, with the value's text; keys
    // edit the text; Return sets the parameter from it as the plug-in reads a value's text
    // (a text it cannot read leaves the typing open), Escape or any press leaves it.
    enum class Key { Erase, Enter, Escape };
    void pressToType(double x, double y);
    void type(const std::string& characters);
    void key(Key key);
    // The parameter being typed in, or -1, and its text so far.
    int32_t typed() const { return typedParameter; }
    const std::string& typedText() const { return typing; }

    // Once per tick of the editor's timer, with the playback read then.
    void tick(const PlaybackReading& reading);
    double playheadPosition() const { return playhead; }
    const MeterHold& meter(int32_t m) const { return meterHolds[m]; }

private:
    float snapped(int32_t parameter, float normalized) const;
    void edit(int32_t parameter, float normalized);
    void setOnce(int32_t parameter, float normalized);

    rad::Plugin& effect;
    ParameterEdits& edits;
    std::vector<int32_t> controlParameters;
    Layout viewLayout;
    double playhead = 0.0;
    MeterHold meterHolds[rad::kMaxPublishedMeters];
    // The drag in progress: its parameter, its value before snapping to steps, and the
    // pointer's last height.
    int32_t dragParameter = -1;
    double dragValue = 0.0;
    double dragY = 0.0;
    int32_t typedParameter = -1;
    std::string typing;
    // The last press that may begin a double-click.
    Target lastPressTarget;
    uint32_t lastPressMs = 0;
};

}  // namespace editor
