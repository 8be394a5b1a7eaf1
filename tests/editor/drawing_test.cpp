// SPDX-License-Identifier: MIT
// The editor's picture, drawn offscreen at two sizes and two scales: the curve where the
// effect's own evaluation puts it, the playhead at the published position, the meters at
// their published cells, and nothing outside the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/playback_reading.h"
#include "effect/hollowtide.h"
#include "tests/effect/curve_cases.h"
#include "tests/editor/editor_fixture.h"

using namespace editor_tests;
using editor::Colour;
namespace palette = editor::palette;

namespace {

// The row of a gain on the axis: 0 dB in the plot's top row, -48 dB and below in its last.
int32_t expectedRow(const editor::Rect& plot, float gain)
{
    // The logarithm of 0 has no finite value, so silence gets a figure far below the axis, which
    // the clamp then moves to the last row.
    const double decibels = gain > 0.0f ? 20.0 * std::log10(static_cast<double>(gain)) : -1000.0;
    const double fraction = std::clamp(decibels / -48.0, 0.0, 1.0);
    // Scaling by height - 1 keeps the bottom of the axis inside the plot. A gain of 0.5 is -6.02
    // dB, a fraction of 0.125; in a plot 97 rows high that is 12.04, so row 12 below the top.
    return plot.y + static_cast<int32_t>(std::floor(fraction * (plot.height - 1) + 0.5));
}

bool isCurve(uint32_t pixel)
{
    return hasColour(pixel, palette::kCurve);
}

}  // namespace

TEST(EditorDrawing, CurveLiesWhereTheEffectsEvaluationPutsIt)
{
    for (const ViewSize& size : kViewSizes) {
        for (const effect_tests::CurveCase& c : effect_tests::curveCases()) {
            SCOPED_TRACE(nameOf(size) + ", " + c.name);
            EditorRig rig;
            for (const effect_tests::Setting& s : c.settings) rig.plugin->setParameterPlain(s.parameter, s.plain);
            rig.model.setSize(size.width, size.height, size.scale);
            const editor::Rect plot = rig.model.layout().curve;
            // In a plot with hardly any columns or rows the loops below would pass while checking
            // next to nothing.
            ASSERT_GT(plot.width, 100);
            ASSERT_GT(plot.height, 40);
            // The gain at the left edge of every column, from the effect itself.
            std::vector<float> gains(static_cast<size_t>(plot.width));
            rig.plugin->periodCurve()->periodGains(gains.data(), plot.width);
            // The handles cover the curve where they sit.
            std::vector<bool> underHandle(static_cast<size_t>(plot.width), false);
            const rad::CurvePoints points = rig.plugin->periodCurve()->curvePoints();
            // Handles are expected only while the points shape the curve; otherwise no column is
            // left out.
            for (int32_t k = 0; points.shaping && k < points.count; ++k) {
                // Positions are fractions of the period. At 0.25 in a plot 200 wide the centre is
                // column 50; a radius of 4.5 gives a reach of 6, so columns 44 to 56 are left out.
                // The extra column allows for softened edges, and the limits keep the range inside
                // the plot.
                const auto centre = static_cast<int32_t>(std::floor(points.points[k].position * plot.width));
                const auto reach = static_cast<int32_t>(std::ceil(rig.model.layout().handleRadius)) + 1;
                for (int32_t col = std::max(centre - reach, 0); col <= std::min(centre + reach, plot.width - 1); ++col) {
                    underHandle[static_cast<size_t>(col)] = true;
                }
            }
            const Picture picture(rig.model);
            // How far the line may spread from its exact place, in columns and in rows: 3 at scale
            // 1, 4 at scale 1.5.
            const auto slack = static_cast<int32_t>(std::ceil(size.scale)) + 2;
            // Faults are gathered as text, so a failure names all the columns of a case at once
            // instead of one assertion for each pixel.
            std::string missing;
            std::string astray;
            for (int32_t col = 0; col < plot.width; ++col) {
                if (underHandle[static_cast<size_t>(col)]) continue;
                const int32_t row = expectedRow(plot, gains[static_cast<size_t>(col)]);
                bool found = false;
                // One row either way absorbs rounding differences between this calculation and the
                // drawing.
                for (int32_t y = std::max(row - 1, plot.y); y <= std::min(row + 1, plot.y + plot.height - 1); ++y) {
                    found = found || isCurve(picture.at(plot.x + col, y));
                }
                if (!found) missing += " " + std::to_string(col);
                // Between the rows of the columns that the line's width reaches, and no further.
                int32_t top = row;
                int32_t bottom = row;
                for (int32_t n = col - slack; n <= col + slack; ++n) {
                    // The period isn't wrapped round: a column at the plot's edge has neighbours
                    // on one side only.
                    if (n < 0 || n >= plot.width) continue;
                    top = std::min(top, expectedRow(plot, gains[static_cast<size_t>(n)]));
                    bottom = std::max(bottom, expectedRow(plot, gains[static_cast<size_t>(n)]));
                }
                for (int32_t y = plot.y; y < plot.y + plot.height; ++y) {
                    // Where the curve is steep, one column holds many lit rows. If the neighbours'
                    // rows run from 10 to 60 and the slack is 3, curve pixels in rows 7 to 63
                    // belong to the line and others are astray.
                    if (isCurve(picture.at(plot.x + col, y)) && (y < top - slack || y > bottom + slack)) {
                        astray += " " + std::to_string(col) + "," + std::to_string(y);
                    }
                }
            }
            EXPECT_EQ(missing, "") << "columns without the curve at its row";
            EXPECT_EQ(astray, "") << "curve pixels away from it";
        }
    }
}

TEST(EditorDrawing, PlayheadStandsAtThePublishedPosition)
{
    // Rate 1/2: a period of two quarter notes.
    const double positions[] = {0.0, 2.6, 7.999, 1.0};
    for (const ViewSize& size : kViewSizes) {
        for (double quarterNotes : positions) {
            SCOPED_TRACE(nameOf(size) + ", at " + std::to_string(quarterNotes));
            EditorRig rig;
            rig.plugin->setParameterPlain(hollowtide::kRate, 1.0f);
            rig.plugin->playback.position.store(quarterNotes);
            rig.model.setSize(size.width, size.height, size.scale);
            // The position has to be stored before this: the tick hands the reading to the model,
            // and the picture is drawn from the model afterwards.
            rig.model.tick(editor::readPlayback(*rig.plugin));
            const editor::Rect plot = rig.model.layout().curve;
            const double periods = quarterNotes / 2.0;
            // Only the place within the period counts. 2.6 quarter notes are 1.3 periods, so 0.3,
            // column 60 of 200; 7.999 gives 0.9995, which must still land in the last column, 199,
            // and not wrap to the first.
            const double inPeriod = periods - std::floor(periods);
            const int32_t column = plot.x + static_cast<int32_t>(std::floor(inPeriod * plot.width));
            const Picture picture(rig.model);
            for (int32_t x = plot.x; x < plot.x + plot.width; ++x) {
                int32_t lit = 0;
                for (int32_t y = plot.y; y < plot.y + plot.height; ++y) lit += hasColour(picture.at(x, y), palette::kPlayhead);
                if (x == column) {
                    // All of the column but where the curve crosses it.
                    EXPECT_GT(lit, plot.height * 3 / 4) << "column " << x;
                } else if (x < column || x >= column + static_cast<int32_t>(size.scale)) {
                    // The line may be as wide as the scale in whole pixels. At scale 2 the column
                    // after the first is therefore left unchecked; at scale 1 there is no such
                    // column.
                    EXPECT_EQ(lit, 0) << "column " << x;
                }
            }
        }
    }
}

TEST(EditorDrawing, MetersShowThePublishedCells)
{
    // One reading for each meter: a reduction in decibels for the first and a linear gain for the
    // second. The cases go from an empty bar to a full one, and the last has a gain of 0, which
    // has no finite decibel value.
    struct MeterCase {
        float reductionDb;
        float pumpGain;
    };
    const MeterCase cases[] = {{0.0f, 1.0f}, {6.0f, 0.25f}, {30.0f, 0.01f}, {60.0f, 0.0f}};
    for (const ViewSize& size : kViewSizes) {
        for (const MeterCase& c : cases) {
            SCOPED_TRACE(nameOf(size) + ", reduction " + std::to_string(c.reductionDb));
            EditorRig rig;
            const rad::GainMeter& reduction = rig.plugin->meters[0];
            const rad::GainMeter& pump = rig.plugin->meters[1];
            // The cells below are filled by index, so the test first makes sure which meter shows
            // a reduction and which a gain.
            ASSERT_TRUE(reduction.asReduction);
            ASSERT_FALSE(pump.asReduction);
            // The cell holds a linear gain measured from the meter's unity, not decibels: a
            // reduction of 6 dB is stored as about 0.501 times unity.
            rig.plugin->playback.meterCells[0].store(reduction.unity * std::pow(10.0f, -c.reductionDb / 20.0f));
            rig.plugin->playback.meterCells[1].store(c.pumpGain);
            rig.model.setSize(size.width, size.height, size.scale);
            rig.model.tick(editor::readPlayback(*rig.plugin));
            const Picture picture(rig.model);
            // Each bar runs down from the top of its track by the reading's share of the range.
            const float pumpDb = c.pumpGain > 0.0f ? 20.0f * std::log10(c.pumpGain) : -60.0f;
            // The range is 60 dB. A reduction of 6 dB fills 0.1 of the track; a gain of 0.25 is
            // -12.04 dB and fills about 0.2. A gain of 0 was set to -60 above and fills it all.
            const float fills[] = {c.reductionDb / 60.0f, std::min(-pumpDb, 60.0f) / 60.0f};
            const Colour colours[] = {palette::kReductionMeter, palette::kGainMeter};
            for (int32_t m = 0; m < 2; ++m) {
                SCOPED_TRACE(m);
                const editor::Rect& track = rig.model.layout().meters[m];
                // The middle column keeps clear of the track's side edges.
                const int32_t x = track.x + track.width / 2;
                int32_t lit = 0;
                for (int32_t y = track.y; y < track.y + track.height; ++y) {
                    const uint32_t pixel = picture.at(x, y);
                    // The peak mark may cover part of the bar, so its rows count as filled too.
                    lit += hasColour(pixel, colours[m], 8) || hasColour(pixel, palette::kPeakHold, 8);
                }
                // Rounding and the mark can add or hide a few rows, more of them at larger scales:
                // the allowance is 2.5 rows at scale 1 and 3.5 at scale 2.
                EXPECT_NEAR(lit, fills[m] * track.height, 1.5 + size.scale);
            }
        }
    }
}

TEST(EditorDrawing, NothingLandsOutsideTheView)
{
    // A copy of the shared sizes, so the small ones are tried here alone and not in the tests that
    // need a plot of useful size.
    std::vector<ViewSize> sizes(std::begin(kViewSizes), std::end(kViewSizes));
    // Views too small for their parts, too.
    sizes.push_back({120, 80, 1.0});
    sizes.push_back({60, 40, 2.0});
    sizes.push_back({1, 1, 1.0});
    for (const ViewSize& size : sizes) {
        SCOPED_TRACE(nameOf(size));
        EditorRig rig;
        // Handles at the plot's edges, the playhead in its last column, the meters full.
        rig.plugin->setParameterPlain(hollowtide::kShape, 4.0f);
        rig.plugin->setParameterPlain(hollowtide::kHold, 0.0f);
        rig.plugin->setParameterPlain(hollowtide::kRecovery, 100.0f);
        rig.plugin->setParameterPlain(hollowtide::kPhase, 0.5f);
        rig.plugin->setParameterPlain(hollowtide::kPoint1, 100.0f);
        rig.plugin->playback.position.store(0.9999);
        // A gain of 0 is the lowest a cell can show, so both bars reach the end of their tracks.
        rig.plugin->playback.meterCells[0].store(0.0f);
        rig.plugin->playback.meterCells[1].store(0.0f);
        rig.model.setSize(size.width, size.height, size.scale);
        rig.model.tick(editor::readPlayback(*rig.plugin));
        const Picture picture(rig.model);
        int32_t outside = 0;
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                // The image is larger than the view by a border on each side, and x and y count
                // from the image's corner. A pixel drawn past the view's edge thus lands in the
                // border, where it can be seen.
                const bool inView = x >= Picture::kBorder && x < picture.width - Picture::kBorder &&
                                    y >= Picture::kBorder && y < picture.height - Picture::kBorder;
                // Counting first gives one failure with the number of stray pixels instead of one
                // for each.
                outside += !inView && picture.imagePixel(x, y) != Picture::kOutside;
            }
        }
        EXPECT_EQ(outside, 0);
        // And the view itself is painted, corner to corner.
        EXPECT_NE(picture.at(0, 0), Picture::kOutside);
        // These coordinates count from the view's corner, not the image's. In the view of 1 by 1
        // both checks read the same pixel.
        EXPECT_NE(picture.at(size.width - 1, size.height - 1), Picture::kOutside);
    }
}
