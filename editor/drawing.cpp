// SPDX-License-Identifier: MIT
#include "editor/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "editor/gain_axis.h"
#include "editor/palette.h"

namespace editor {
namespace {

// Paints the whole editor anew at each call, from the model's layout and the plug-in's present
// values. drawEditor sets the font and calls the parts from back to front, so a part drawn later
// covers an earlier one. The parts share the cairo context: each sets its own colour before it
// paints, and those that clip restore the context afterwards. A plug-in without a period curve
// still gets its axis, meters and controls.
void setColour(cairo_t* cr, const Colour& colour)
{
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

// The fill takes in whatever path is still open on the context and then clears it, so callers must
// leave no unfinished path behind.
void fillRect(cairo_t* cr, const Rect& rect, const Colour& colour)
{
    setColour(cr, colour);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
}

// A text inside a rectangle, cut to it: centred, or from its left edge.
void drawText(cairo_t* cr, const Rect& box, const std::string& text, double baseline, bool centred,
              const Colour& colour)
{
    if (box.width <= 0 || box.height <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centred by the advance, which is where the next glyph would start: an advance of 40 in a box
    // of 100 leaves 30 on each side. A text wider than its box overhangs both sides equally and
    // the clip cuts it there.
    const double left = centred ? box.x + (box.width - extents.x_advance) / 2.0 : box.x;
    setColour(cr, colour);
    cairo_move_to(cr, left, baseline);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// The lines of the period's beats: quarter notes in a period of two or more, sixteenths in
// one of whole sixteenths, else its halves (a triplet's).
double beatStep(double periodQuarterNotes)
{
    // A period of 4 gets a line every 1, one of 0.75 a line every 0.25, and one of 1/3 a line
    // every 1/6. Multiples of 0.25 are exact in binary, so the comparison of the remainder with
    // zero holds.
    if (periodQuarterNotes >= 2.0) return 1.0;
    if (periodQuarterNotes >= 0.5 && std::fmod(periodQuarterNotes, 0.25) == 0.0) return 0.25;
    return periodQuarterNotes / 2.0;
}

void drawBeatGrid(cairo_t* cr, const Rect& plot, double periodQuarterNotes, double lineWidth)
{
    const double step = beatStep(periodQuarterNotes);
    cairo_set_line_width(cr, lineWidth);
    // The period's end gets no line, as it is the start of the next one; the small margin keeps a
    // rounding error from adding it. A period of 4 draws lines at 0, 1, 2 and 3, and one of zero
    // draws none.
    for (int32_t k = 0; k * step < periodQuarterNotes - 1e-9; ++k) {
        setColour(cr, k == 0 ? palette::kPeriodStart : palette::kGrid);
        const double x = xOfPosition(plot, k * step / periodQuarterNotes);
        cairo_move_to(cr, x, plot.y);
        cairo_line_to(cr, x, plot.y + plot.height);
        cairo_stroke(cr);
    }
}

void drawGainAxis(cairo_t* cr, const Layout& layout)
{
    const Rect& plot = layout.curve;
    // Whole pixels and at least one, so that the lines do not vanish at a small scale: 0.4 gives
    // 1.
    cairo_set_line_width(cr, std::fmax(1.0, std::round(layout.scale)));
    for (double db = 0.0; db >= kFloorDecibels; db -= kGainLabelStepDecibels) {
        const double y = yOfDecibels(plot, db);
        setColour(cr, palette::kGrid);
        cairo_move_to(cr, plot.x, y);
        cairo_line_to(cr, plot.x + plot.width, y);
        cairo_stroke(cr);
        // The floor's line bears the unit in place of its number. The exact comparison needs the
        // floor to be a whole number of label steps below 0, and the cast needs steps of whole
        // decibels.
        const std::string label = db == kFloorDecibels ? "dB" : std::to_string(static_cast<int>(db));
        // y grows downwards: the baseline lies about a third of the font size below the line, so
        // that the digits sit across it.
        drawText(cr, layout.gainLabels, label, y + layout.fontSize * 0.35, false, palette::kLabel);
    }
}

void drawPlayhead(cairo_t* cr, const Layout& layout, double position)
{
    const Rect& plot = layout.curve;
    // Without a column the clamp below would have its upper bound under its lower one, which
    // std::clamp does not allow.
    if (plot.width <= 0) return;
    // In a plot 400 wide, position 0.5 is column 200. Position 1.0 gives 400, which the clamp
    // brings back to 399, the last column.
    const auto column = static_cast<int32_t>(std::floor(position * plot.width));
    const int32_t width = std::max(1, static_cast<int32_t>(std::lround(layout.scale)));
    const int32_t left = plot.x + std::clamp(column, 0, plot.width - 1);
    // The line is narrowed at the plot's right edge: 2 pixels wide in the last column, it is cut
    // to 1.
    fillRect(cr, {left, plot.y, std::min(width, plot.x + plot.width - left), plot.height}, palette::kPlayhead);
}

void drawCurve(cairo_t* cr, const Layout& layout, const rad::PeriodCurve& curve)
{
    const Rect& plot = layout.curve;
    // An empty plot would leave gains without elements, and front and back need at least one.
    if (plot.width <= 0 || plot.height <= 0) return;
    // One gain per column of the plot, at the column's left edge in the period.
    std::vector<float> gains(static_cast<size_t>(plot.width));
    // Writes one gain per column, so the vector must already have the plot's width.
    curve.periodGains(gains.data(), plot.width);
    cairo_save(cr);
    cairo_rectangle(cr, plot.x, plot.y, plot.width, plot.height);
    // The stroke is wider than its path and would spill over the plot's edges where the curve runs
    // along them.
    cairo_clip(cr);
    // Through the centre of every column, from the plot's left edge to its right.
    cairo_move_to(cr, plot.x, yOfGain(plot, gains.front()));
    for (int32_t c = 0; c < plot.width; ++c) {
        cairo_line_to(cr, plot.x + c + 0.5, yOfGain(plot, gains[static_cast<size_t>(c)]));
    }
    // The last centre lies half a column short of the edge; the last gain is carried on over that
    // half.
    cairo_line_to(cr, plot.x + plot.width, yOfGain(plot, gains.back()));
    setColour(cr, palette::kCurve);
    cairo_set_line_width(cr, 2.0 * layout.scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawHandles(cairo_t* cr, const EditorModel& model, const rad::PeriodCurve& curve)
{
    const rad::CurvePoints points = curve.curvePoints();
    // A curve that is not being shaped by its points shows no handles.
    if (!points.shaping) return;
    const Layout& layout = model.layout();
    cairo_save(cr);
    // The clip is the whole editor rather than the plot, so a handle on the plot's edge is drawn
    // as a full circle.
    cairo_rectangle(cr, 0, 0, layout.width, layout.height);
    cairo_clip(cr);
    for (int32_t k = 0; k < points.count; ++k) {
        double x;
        double y;
        model.handleCentre(points.points[k], x, y);
        // Matched by parameter, as the model records a drag by the parameter it moves; the handle
        // held is drawn 1.3 times as large.
        const bool dragged = model.dragged() == points.points[k].parameter;
        // The fill at the end of each turn clears the path. Without that, cairo would join each
        // new arc to the last circle with a line.
        cairo_arc(cr, x, y, layout.handleRadius * (dragged ? 1.3 : 1.0), 0.0, 2.0 * std::numbers::pi);
        setColour(cr, palette::kHandle);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawMeters(cairo_t* cr, const EditorModel& model)
{
    const Layout& layout = model.layout();
    const rad::Plugin& plugin = model.plugin();
    // Meters beyond the published maximum are left out, which keeps the index within what is
    // published however many the plug-in lists.
    const size_t count = std::min(plugin.meters.size(), static_cast<size_t>(rad::kMaxPublishedMeters));
    for (size_t m = 0; m < count; ++m) {
        const Rect& track = layout.meters[m];
        fillRect(cr, track, palette::kMeterTrack);
        const MeterHold& hold = model.meter(static_cast<int32_t>(m));
        const Colour& colour = plugin.meters[m].asReduction ? palette::kReductionMeter : palette::kGainMeter;
        // Each bar grows down from the meter's unity end.
        const auto filled = static_cast<int32_t>(std::lround(hold.fill() * track.height));
        fillRect(cr, {track.x, track.y, track.width, filled}, colour);
        // The peak line is at least one pixel thick at any scale.
        const int32_t peakHeight = std::max(1, static_cast<int32_t>(std::lround(layout.scale)));
        const auto peak = static_cast<int32_t>(std::lround(hold.peak() * track.height));
        if (hold.peak() > 0.0f && track.height >= peakHeight) {
            // The line's lower edge marks the peak: in a track at 100 of height 50, a peak of 0.5
            // with a line of 1 gives a top of 124. Near the unity end it is held at the track's
            // top. The height check above makes sure that the line fits.
            const int32_t top = std::min(std::max(track.y + peak - peakHeight, track.y), track.y + track.height - peakHeight);
            fillRect(cr, {track.x, top, track.width, peakHeight}, palette::kPeakHold);
        }
    }
}

void drawControls(cairo_t* cr, const EditorModel& model)
{
    const Layout& layout = model.layout();
    rad::Plugin& plugin = model.plugin();
    for (size_t c = 0; c < layout.controls.size(); ++c) {
        const Rect& cell = layout.controls[c];
        // The layout's cells and the model's controls are matched by position, so both must have
        // the same order, and the model at least as many entries.
        const int32_t parameter = model.controls()[c];
        fillRect(cr, cell, model.dragged() == parameter || model.typed() == parameter ? palette::kControlActive : palette::kControl);
        // The value as a bar along the cell's foot.
        const int32_t barHeight = std::max(1, static_cast<int32_t>(std::lround(3.0 * layout.scale)));
        // The normalized value is the share of the cell's width: 0.25 of a cell 80 wide fills 20
        // pixels.
        const auto barWidth = static_cast<int32_t>(std::lround(plugin.getParameterNormalized(parameter) * cell.width));
        // In a cell lower than the bar, the bar would start above the cell.
        if (cell.height >= barHeight) {
            fillRect(cr, {cell.x, cell.y + cell.height - barHeight, barWidth, barHeight}, palette::kControlValue);
        }
        const std::string& name = plugin.params[static_cast<size_t>(parameter)].name;
        std::string value = plugin.parameterDisplayText(parameter);
        const std::string& unit = plugin.params[static_cast<size_t>(parameter)].unit;
        if (!unit.empty()) value += " " + unit;
        // A value being typed shows its text and a caret in place of the value.
        if (model.typed() == parameter) value = model.typedText() + "|";
        // The texts come after the bar so that they stay readable over it. In a cell 50 high their
        // baselines lie 20 and 39 below its top, and both are cut to the cell.
        drawText(cr, cell, name, cell.y + cell.height * 0.40, true, palette::kLabel);
        drawText(cr, cell, value, cell.y + cell.height * 0.78, true, palette::kText);
    }
}

}  // namespace

void drawEditor(cairo_t* cr, const EditorModel& model)
{
    const Layout& layout = model.layout();
    // Saved here and restored at the end, so the caller gets its font, colour and clip back
    // unchanged.
    cairo_save(cr);
    fillRect(cr, {0, 0, layout.width, layout.height}, palette::kBackground);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, layout.fontSize);
    drawGainAxis(cr, layout);
    // The pointer is null for a plug-in that offers no curve.
    if (const rad::PeriodCurve* curve = model.plugin().periodCurve()) {
        drawBeatGrid(cr, layout.curve, curve->periodQuarterNotes(), std::fmax(1.0, std::round(layout.scale)));
        // Over the grid but under the curve and its handles, so that the moving line never hides
        // them.
        drawPlayhead(cr, layout, model.playheadPosition());
        drawCurve(cr, layout, *curve);
        drawHandles(cr, model, *curve);
    }
    drawMeters(cr, model);
    drawControls(cr, model);
    cairo_restore(cr);
}

}  // namespace editor
