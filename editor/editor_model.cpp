// SPDX-License-Identifier: MIT
#include "editor/editor_model.h"

#include <algorithm>
#include <cmath>

#include "editor/gain_axis.h"

namespace editor {

// Turns pointer, wheel and key events into parameter edits and keeps the state that the drawing
// reads. A position goes through hitTest to a parameter; press, move and release then share one
// drag, while wheel steps, switches and double-clicks make a whole gesture at once through
// setOnce. A value goes into the plug-in first and to the host afterwards, between a begin and an
// end. While a drag is on, press, wheel and pressToType start nothing.
EditorModel::EditorModel(rad::Plugin& plugin, ParameterEdits& parameterEdits) : effect(plugin), edits(parameterEdits)
{
    rad::CurvePoints points;
    if (const rad::PeriodCurve* curve = plugin.periodCurve()) points = curve->curvePoints();
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        const bool isPoint = std::any_of(points.points, points.points + points.count,
                                         [i](const rad::CurvePoint& point) { return point.parameter == i; });
        if (!isPoint) controlParameters.push_back(i);
    }
    setSize(kDefaultWidth, kDefaultHeight, 1.0);
    effect.playback.watchers.fetch_add(1, std::memory_order_relaxed);
}

EditorModel::~EditorModel()
{
    // Takes back the count added by the constructor; a count rather than a flag lets several
    // models watch one plug-in.
    effect.playback.watchers.fetch_sub(1, std::memory_order_relaxed);
}

void EditorModel::setSize(int32_t width, int32_t height, double scale)
{
    // One cell is laid out per entry of controlParameters, so the constructor fills that list
    // before its first call, and a cell's index is also an index into the list.
    viewLayout = layoutOf(width, height, scale, static_cast<int32_t>(controlParameters.size()));
}

void EditorModel::handleCentre(const rad::CurvePoint& point, double& x, double& y) const
{
    x = xOfPosition(viewLayout.curve, point.position);
    y = yOfGain(viewLayout.curve, point.gain);
}

Target EditorModel::hitTest(double x, double y) const
{
    if (const rad::PeriodCurve* curve = effect.periodCurve()) {
        const rad::CurvePoints points = curve->curvePoints();
        // The nearest handle within reach (a little beyond its drawn radius).
        const double reach = viewLayout.handleRadius * 1.6;
        // Squared distances are compared, which saves the root: at scale 1 the radius of 5 gives a
        // reach of 8 pixels, so the limit is 64.
        double nearest = reach * reach;
        Target found;
        for (int32_t k = 0; points.shaping && k < points.count; ++k) {
            double hx;
            double hy;
            handleCentre(points.points[k], hx, hy);
            const double distance = (hx - x) * (hx - x) + (hy - y) * (hy - y);
            // With <=, the later of two equally near points wins.
            if (distance <= nearest) {
                nearest = distance;
                found = {Target::Kind::Point, points.points[k].parameter};
            }
        }
        if (found.kind != Target::Kind::None) return found;
    }
    for (size_t c = 0; c < viewLayout.controls.size(); ++c) {
        if (viewLayout.controls[c].contains(x, y)) return {Target::Kind::Control, controlParameters[c]};
    }
    return {};
}

float EditorModel::snapped(int32_t parameter, float normalized) const
{
    const rad::ParamInfo& info = effect.params[static_cast<size_t>(parameter)];
    const float value = std::clamp(normalized, 0.0f, 1.0f);
    // Float values pass through unchanged; the other kinds go to the plain value and back, so the
    // result is one that the parameter's own conversion yields.
    if (info.kind == rad::ParamKind::Float) return value;
    return info.toNormalized(info.toPlain(value));
}

void EditorModel::edit(int32_t parameter, float normalized)
{
    // An unchanged value is not reported, so dragging a stepped parameter sends an edit per step
    // reached, not per motion event.
    if (normalized == effect.getParameterNormalized(parameter)) return;
    effect.setParameterNormalized(parameter, normalized);
    // Read back from the plug-in, so that the host hears the value it now holds rather than the
    // one asked for.
    edits.performEdit(parameter, effect.getParameterNormalized(parameter));
}

void EditorModel::setOnce(int32_t parameter, float normalized)
{
    // Tested before beginEdit as well as in edit, or an unchanged value would send the host an
    // empty gesture.
    if (normalized == effect.getParameterNormalized(parameter)) return;
    edits.beginEdit(parameter);
    edit(parameter, normalized);
    edits.endEdit(parameter);
}

void EditorModel::press(double x, double y, uint32_t timeMs)
{
    typedParameter = -1;
    // A second press during a drag must not reach beginEdit: dragParameter would be overwritten
    // and the first gesture would never get its end.
    if (dragParameter >= 0) return;
    const Target target = hitTest(x, y);
    if (target.kind == Target::Kind::None) {
        lastPressTarget = {};
        return;
    }
    const rad::ParamInfo& info = effect.params[static_cast<size_t>(target.parameter)];
    // The unsigned difference survives a wrap of the millisecond clock: from 4294967290 to 4 it is
    // 10.
    if (target == lastPressTarget && timeMs - lastPressMs <= kDoubleClickMs) {
        // The second press of a double-click gives the default; a third begins anew.
        lastPressTarget = {};
        setOnce(target.parameter, info.toNormalized(info.defaultValue));
        return;
    }
    lastPressTarget = target;
    lastPressMs = timeMs;
    if (info.kind == rad::ParamKind::Bool) {
        // A switch flips on the press; there is nothing to drag.
        setOnce(target.parameter, effect.getParameterNormalized(target.parameter) >= 0.5f ? 0.0f : 1.0f);
        return;
    }
    dragParameter = target.parameter;
    dragValue = static_cast<double>(effect.getParameterNormalized(target.parameter));
    dragY = y;
    edits.beginEdit(dragParameter);
}

void EditorModel::move(double, double y, bool shift)
{
    if (dragParameter < 0) return;
    const double range = kDragRangePixels * viewLayout.scale * (shift ? kFineFactor : 1.0);
    // The unsnapped value gathers the motion, so that small moves add up to a step instead of
    // being rounded away one by one. Up is a smaller y and raises the value: at scale 1, 10 pixels
    // up add 0.05, or 0.005 with shift. The clamp makes a drag that overshot an end respond as
    // soon as it turns back.
    dragValue = std::clamp(dragValue + (dragY - y) / range, 0.0, 1.0);
    dragY = y;
    edit(dragParameter, snapped(dragParameter, static_cast<float>(dragValue)));
}

void EditorModel::release()
{
    if (dragParameter < 0) return;
    edits.endEdit(dragParameter);
    dragParameter = -1;
}

void EditorModel::wheel(double x, double y, int32_t steps, bool shift)
{
    if (dragParameter >= 0 || steps == 0) return;
    const Target target = hitTest(x, y);
    if (target.kind == Target::Kind::None) return;
    const rad::ParamInfo& info = effect.params[static_cast<size_t>(target.parameter)];
    float step = shift ? kWheelStep * 0.1f : kWheelStep;
    if (info.kind == rad::ParamKind::Choice && info.choices.size() > 1) {
        // Stepped kinds move by the spacing of their values, with or without shift, as a smaller
        // step could snap back to the old value. Five choices give 0.25; an Int from 0 to 10 gives
        // 0.1.
        step = 1.0f / static_cast<float>(info.choices.size() - 1);
    } else if (info.kind == rad::ParamKind::Bool) {
        step = 1.0f;
    } else if (info.kind == rad::ParamKind::Int && info.max > info.min) {
        step = 1.0f / (info.max - info.min);
    }
    const float current = effect.getParameterNormalized(target.parameter);
    // snapped clamps the sum, so turning on past an end changes nothing and setOnce stays silent.
    setOnce(target.parameter, snapped(target.parameter, current + static_cast<float>(steps) * step));
}

void EditorModel::pressToType(double x, double y)
{
    typedParameter = -1;
    if (dragParameter >= 0) return;
    const Target target = hitTest(x, y);
    // Curve handles take no typed value, only controls do.
    if (target.kind != Target::Kind::Control) return;
    typedParameter = target.parameter;
    typing = effect.parameterDisplayText(target.parameter);
}

void EditorModel::type(const std::string& characters)
{
    if (typedParameter < 0) return;
    for (const char c : characters) {
        // Drops control characters but lets UTF-8 bytes from 0x80 up through; without the cast
        // they would be negative where char is signed, and be lost.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typing += c;
    }
}

void EditorModel::key(Key key)
{
    if (typedParameter < 0) return;
    switch (key) {
    case Key::Erase:
        // A whole character of the UTF-8 text.
        while (!typing.empty() && (static_cast<unsigned char>(typing.back()) & 0xC0) == 0x80) typing.pop_back();
        // The loop took the continuation bytes; this takes the lead byte, or a lone ASCII
        // character. For C3 A9 the loop removes A9 and this removes C3.
        if (!typing.empty()) typing.pop_back();
        break;
    case Key::Enter: {
        const float before = effect.getParameterNormalized(typedParameter);
        if (!effect.setParameterFromText(typedParameter, typing.c_str())) return;
        const float after = effect.getParameterNormalized(typedParameter);
        // setParameterFromText has already written the value, so edit would see no difference and
        // report nothing; the gesture is sent from here instead.
        if (after != before) {
            edits.beginEdit(typedParameter);
            edits.performEdit(typedParameter, after);
            edits.endEdit(typedParameter);
        }
        typedParameter = -1;
        break;
    }
    case Key::Escape: typedParameter = -1; break;
    }
}

void EditorModel::tick(const PlaybackReading& reading)
{
    playhead = reading.periodPosition;
    for (int32_t m = 0; m < rad::kMaxPublishedMeters; ++m) meterHolds[m].tick(reading.meterFills[m]);
}

}  // namespace editor
