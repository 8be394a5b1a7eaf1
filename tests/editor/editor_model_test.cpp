// SPDX-License-Identifier: MIT
// The editor's gestures and the edits they send: drags, fine drags, steps, double-clicks,
// the wheel, switches and the custom curve's handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/editor/editor_fixture.h"

using namespace editor_tests;
using Kind = Edit::Kind;

namespace {

// The centre of the control of a parameter.
void controlCentre(const editor::EditorModel& model, int32_t parameter, double& x, double& y)
{
    // The control's place in controls() is also its place in the layout's cells, so the index
    // found here picks the cell. A parameter without a control, such as a curve point, gives the
    // index one past the end, and at() then throws instead of reading a wrong cell.
    const std::vector<int32_t>& controls = model.controls();
    const auto c = static_cast<size_t>(std::find(controls.begin(), controls.end(), parameter) - controls.begin());
    const editor::Rect& cell = model.layout().controls.at(c);
    x = cell.x + cell.width / 2.0;
    y = cell.y + cell.height / 2.0;
}

// A press at an offset from a curve point's handle, then a move by dx, dy from there.
void dragPoint(editor::EditorModel& model, int32_t point, double offsetX, double offsetY, double dx, double dy)
{
    double x;
    double y;
    // The handle's place comes from the plug-in's curve as it stands now, so a case must set its
    // shape and levels before this runs. The index counts from zero: 3 is the fourth point.
    model.handleCentre(model.plugin().periodCurve()->curvePoints().points[point], x, y);
    // The offset shows that a drag is measured from where it was pressed. With offsetY -2 and dy
    // -20 the level rises by 20 pixels' worth, 0.4 to 0.5; taking the pointer's own height would
    // make it 22.
    model.press(x + offsetX, y + offsetY, 100);
    model.move(x + offsetX + dx, y + offsetY + dy, false);
    model.release();
}

// A positive dy is downwards and lowers the value. Halving the way gives two chances to send a
// perform: 50 pixels down from 0.75 passes 0.625 at 25 pixels and ends at 0.5.
void dragControl(editor::EditorModel& model, int32_t parameter, double dy, bool shift = false)
{
    double x;
    double y;
    controlCentre(model, parameter, x, y);
    model.press(x, y, 1000);
    // In two moves, as a pointer goes.
    model.move(x, y + dy / 2.0, shift);
    // This move gives the whole distance from the press, not a further half, and a perform is
    // expected only if the value differs from the first move's.
    model.move(x, y + dy, shift);
    model.release();
}

// With no move between press and release, a plain click on a continuous control is expected to
// send a begin and an end with no perform. The time matters through its distance from the press
// before it.
void clickControl(editor::EditorModel& model, int32_t parameter, uint32_t timeMs)
{
    double x;
    double y;
    controlCentre(model, parameter, x, y);
    model.press(x, y, timeMs);
    model.release();
}

// Positive steps raise the value and negative ones lower it. On Hold a step is 0.01 of the range,
// or 0.001 with shift, so three fine steps down take 0.2 to 0.197.
void wheelControl(editor::EditorModel& model, int32_t parameter, int32_t steps, bool shift = false)
{
    double x;
    double y;
    controlCentre(model, parameter, x, y);
    model.wheel(x, y, steps, shift);
}

// A right-click on a control, its text erased, text typed, then a key.
void typeInto(editor::EditorModel& model, int32_t parameter, const std::string& text, editor::EditorModel::Key key)
{
    double x;
    double y;
    controlCentre(model, parameter, x, y);
    // Typing starts from the value's present text and type() appends to it, so without the erasing
    // that follows, "20" would be added to the end of Hold's old text.
    model.pressToType(x, y);
    while (!model.typedText().empty()) model.key(editor::EditorModel::Key::Erase);
    model.type(text);
    model.key(key);
}

// One row of the table: the state to start from, what the pointer or keys do, and the exact
// sequence of edits that must come out. An empty expected list means that not even a begin may be
// sent.
struct GestureCase {
    const char* name;
    double scale;
    std::vector<std::pair<int32_t, float>> before;  // plain values set first
    std::function<void(editor::EditorModel&)> gesture;
    // The edits, a perform's value normalized; its parameter's cell ends at the last one.
    std::vector<Edit> expected;
};

constexpr int32_t kDepth = hollowtide::kDepth;
constexpr int32_t kRate = hollowtide::kRate;
constexpr int32_t kShape = hollowtide::kShape;
constexpr int32_t kHold = hollowtide::kHold;
constexpr int32_t kPumpOn = hollowtide::kPumpOn;
// The points' parameters follow one another from kPoint1, so this is the one dragPoint moves when
// given index 3.
constexpr int32_t kPoint4 = hollowtide::kPoint1 + 3;

// Expected values are worked out from each parameter's default and range. Shift divides the drag's
// effect by ten: 100 pixels up give 0.05 instead of 0.5. For the choice, the first 20 pixels
// already reach 2/6 + 0.1, or 2.6 steps, which rounds to 3; the second move rounds to 3 as well,
// hence a single perform.
std::vector<GestureCase> gestureCases()
{
    // Depth 0..100 % from 75 %: 200 pixels sweep the range at scale 1.
    return {
        {"a drag down",
         1.0,
         {},
         [](editor::EditorModel& m) { dragControl(m, kDepth, 50.0); },
         {{Kind::Begin, kDepth}, {Kind::Perform, kDepth, 0.625f}, {Kind::Perform, kDepth, 0.5f}, {Kind::End, kDepth}}},
        {"a drag at scale 2 takes twice the pixels",
         2.0,
         {},
         [](editor::EditorModel& m) { dragControl(m, kDepth, 100.0); },
         {{Kind::Begin, kDepth}, {Kind::Perform, kDepth, 0.625f}, {Kind::Perform, kDepth, 0.5f}, {Kind::End, kDepth}}},
        {"shift drags in fine steps",
         1.0,
         {},
         [](editor::EditorModel& m) { dragControl(m, kDepth, -100.0, true); },
         {{Kind::Begin, kDepth}, {Kind::Perform, kDepth, 0.775f}, {Kind::Perform, kDepth, 0.8f}, {Kind::End, kDepth}}},
        {"a drag stops at the range's end, with nothing more sent",
         1.0,
         {},
         [](editor::EditorModel& m) { dragControl(m, kDepth, -400.0); },
         {{Kind::Begin, kDepth}, {Kind::Perform, kDepth, 1.0f}, {Kind::End, kDepth}}},
        {"a choice moves by whole steps",
         1.0,
         {},
         // From 1/4 (2 of 0..6) up 40 pixels: 2/6 + 0.2, which is nearest step 3.
         [](editor::EditorModel& m) { dragControl(m, kRate, -40.0); },
         {{Kind::Begin, kRate}, {Kind::Perform, kRate, 0.5f}, {Kind::End, kRate}}},
        {"a double-click gives the default",
         1.0,
         {{kDepth, 30.0f}},
         [](editor::EditorModel& m) {
             clickControl(m, kDepth, 5000);
             // 300 ms after the first press counts as a double-click. The default is sent inside
             // the second press's own begin and end.
             clickControl(m, kDepth, 5300);
         },
         {{Kind::Begin, kDepth}, {Kind::End, kDepth}, {Kind::Begin, kDepth}, {Kind::Perform, kDepth, 0.75f},
          {Kind::End, kDepth}}},
        {"presses too far apart, or on two controls, are no double-click",
         1.0,
         {{kDepth, 30.0f}},
         [](editor::EditorModel& m) {
             clickControl(m, kDepth, 5000);
             // 401 ms after the press before it is too late to be a double-click.
             clickControl(m, kDepth, 5401);
             clickControl(m, kHold, 5500);
             // Only 199 ms after the last press on Depth, but the press on Hold came between them,
             // so this starts afresh.
             clickControl(m, kDepth, 5600);
         },
         {{Kind::Begin, kDepth}, {Kind::End, kDepth}, {Kind::Begin, kDepth}, {Kind::End, kDepth}, {Kind::Begin, kHold},
          {Kind::End, kHold}, {Kind::Begin, kDepth}, {Kind::End, kDepth}}},
        {"the wheel moves one step",
         1.0,
         {},
         // Hold 0..40 % from 8 %: 0.2 of its range, one step a hundredth.
         [](editor::EditorModel& m) { wheelControl(m, kHold, 1); },
         {{Kind::Begin, kHold}, {Kind::Perform, kHold, 0.21f}, {Kind::End, kHold}}},
        {"shift makes the wheel's step fine",
         1.0,
         {},
         [](editor::EditorModel& m) { wheelControl(m, kHold, -3, true); },
         {{Kind::Begin, kHold}, {Kind::Perform, kHold, 0.197f}, {Kind::End, kHold}}},
        {"the wheel on a choice moves one choice, and stops at the first",
         1.0,
         {},
         [](editor::EditorModel& m) {
             wheelControl(m, kShape, -1);
             // Shape is at its first choice by now, so this step has nothing to change and must
             // send no begin or end either.
             wheelControl(m, kShape, -1);
         },
         {{Kind::Begin, kShape}, {Kind::Perform, kShape, 0.0f}, {Kind::End, kShape}}},
        {"a press flips a switch",
         1.0,
         {},
         [](editor::EditorModel& m) { clickControl(m, kPumpOn, 100); },
         {{Kind::Begin, kPumpOn}, {Kind::Perform, kPumpOn, 0.0f}, {Kind::End, kPumpOn}}},
        {"a custom point's handle drags its level",
         1.0,
         {{kShape, 4.0f}},
         // Pressed a little off its centre, moved aslant: the height alone counts.
         [](editor::EditorModel& m) { dragPoint(m, 3, 2.0, -2.0, 7.0, -20.0); },
         // Point 4 from 40 % up 20 pixels.
         {{Kind::Begin, kPoint4}, {Kind::Perform, kPoint4, 0.5f}, {Kind::End, kPoint4}}},
        {"a value typed in, as the plug-in reads its text",
         1.0,
         {},
         [](editor::EditorModel& m) { typeInto(m, kHold, "20", editor::EditorModel::Key::Enter); },
         {{Kind::Begin, kHold}, {Kind::Perform, kHold, 0.5f}, {Kind::End, kHold}}},
        {"a choice typed in by its label",
         1.0,
         {},
         [](editor::EditorModel& m) { typeInto(m, kShape, "Custom", editor::EditorModel::Key::Enter); },
         {{Kind::Begin, kShape}, {Kind::Perform, kShape, 1.0f}, {Kind::End, kShape}}},
        {"Escape leaves a value typed in",
         1.0,
         {},
         [](editor::EditorModel& m) { typeInto(m, kHold, "20", editor::EditorModel::Key::Escape); },
         {}},
        {"the value typed in again sends nothing",
         1.0,
         {},
         [](editor::EditorModel& m) { typeInto(m, kHold, "8", editor::EditorModel::Key::Enter); },
         {}},
        {"without the custom shape the handles are not there",
         1.0,
         {},
         [](editor::EditorModel& m) { dragPoint(m, 3, 0.0, 0.0, 0.0, -20.0); },
         {}},
    };
}

// Puts a list of edits on one line for failure messages, giving a value to performs alone, since
// begins and ends carry none.
std::string describe(const std::vector<Edit>& edits)
{
    std::string text;
    for (const Edit& e : edits) {
        const char* kind = e.kind == Kind::Begin ? "begin" : e.kind == Kind::Perform ? "perform" : "end";
        text += std::string(kind) + " " + std::to_string(e.parameter);
        if (e.kind == Kind::Perform) text += " " + std::to_string(e.normalized);
        text += "; ";
    }
    return text;
}

}  // namespace

TEST(EditorGestures, EachGestureSendsItsEdits)
{
    for (const GestureCase& c : gestureCases()) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so that values, recorded edits and the time of the last press
        // do not carry over into the next.
        EditorRig rig;
        // Size and scale grow together, so scale 2 gives 1280x760 device pixels for the same
        // logical view of 640x380.
        rig.model.setSize(static_cast<int32_t>(640 * c.scale), static_cast<int32_t>(380 * c.scale), c.scale);
        // Set on the plug-in directly and not through the model, so these values leave no edits in
        // the record.
        for (const auto& [parameter, plain] : c.before) rig.plugin->setParameterPlain(parameter, plain);
        c.gesture(rig.model);
        const std::vector<Edit>& sent = rig.edits.edits;
        // This must stop the test on a mismatch, because the loop below indexes the expected edits
        // by the number sent.
        ASSERT_EQ(sent.size(), c.expected.size()) << describe(sent);
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].kind, c.expected[i].kind) << describe(sent);
            EXPECT_EQ(sent[i].parameter, c.expected[i].parameter) << describe(sent);
            EXPECT_NEAR(sent[i].normalized, c.expected[i].normalized, 2e-6f) << describe(sent);
            // The editor's own cell holds what it sent: it shows its edit without an echo.
            if (sent[i].kind == Kind::Perform && i + 2 == sent.size()) {
                // Only the perform just before the closing end is compared, as the cell has moved
                // on from earlier ones: of begin, 0.625, 0.5, end it holds 0.5. The comparison is
                // exact because the same float should be stored and sent.
                EXPECT_EQ(rig.plugin->getParameterNormalized(sent[i].parameter), sent[i].normalized);
            }
        }
        // No control or handle may still be held once the gesture is over; -1 stands for none.
        EXPECT_EQ(rig.model.dragged(), -1);
    }
}

TEST(EditorGestures, TypingBeginsWithTheValueKeepsWhatCannotBeReadAndEndsOnAPress)
{
    EditorRig rig;
    double x;
    double y;
    controlCentre(rig.model, kHold, x, y);
    rig.model.pressToType(x, y);
    ASSERT_EQ(rig.model.typed(), kHold);
    EXPECT_EQ(rig.model.typedText(), rig.plugin->parameterDisplayText(kHold));
    // Erasing takes whole characters of the text, control characters are not typed.
    rig.model.type("\xC2\xB5\t");
    // The two bytes added are one UTF-8 character, and the tab is dropped. The single Erase below
    // must remove both bytes, or half a character would stay in the text.
    EXPECT_EQ(rig.model.typedText(), rig.plugin->parameterDisplayText(kHold) + "\xC2\xB5");
    rig.model.key(editor::EditorModel::Key::Erase);
    EXPECT_EQ(rig.model.typedText(), rig.plugin->parameterDisplayText(kHold));
    // A text the plug-in cannot read leaves the value and the typing as they were.
    while (!rig.model.typedText().empty()) rig.model.key(editor::EditorModel::Key::Erase);
    rig.model.type("loud");
    rig.model.key(editor::EditorModel::Key::Enter);
    // Enter on an unreadable text keeps the typing open on Hold, and no edit may go out, not even
    // an empty begin and end.
    EXPECT_EQ(rig.model.typed(), kHold);
    EXPECT_TRUE(rig.edits.edits.empty());
    rig.model.press(x, y, 100);
    rig.model.release();
    EXPECT_EQ(rig.model.typed(), -1);
    // Whatever the press above sent is dropped here, so that the last check sees only what
    // follows.
    rig.edits.edits.clear();
    // Only a control takes typing: not a curve point's handle, nor the space between.
    rig.plugin->setParameterPlain(hollowtide::kShape, 4.0f);
    // The handles exist only with the custom shape, so the shape is set first; otherwise this
    // would test an empty spot and not a handle.
    rig.model.handleCentre(rig.plugin->periodCurve()->curvePoints().points[3], x, y);
    rig.model.pressToType(x, y);
    EXPECT_EQ(rig.model.typed(), -1);
    // With no typing under way, text and Enter must go nowhere.
    rig.model.type("5");
    rig.model.key(editor::EditorModel::Key::Enter);
    EXPECT_TRUE(rig.edits.edits.empty());
}

TEST(EditorGestures, ControlsAreEveryParameterButThePoints)
{
    EditorRig rig;
    const std::vector<int32_t>& controls = rig.model.controls();
    // The eight left out are the custom curve's points, which are edited by their handles.
    EXPECT_EQ(static_cast<int32_t>(controls.size()), hollowtide::kNumParams - 8);
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(std::count(controls.begin(), controls.end(), hollowtide::kPoint1 + k), 0);
    }
    // Each control's cell is where the hit test finds it, at both scales.
    for (double scale : {1.0, 2.0}) {
        rig.model.setSize(static_cast<int32_t>(520 * scale), static_cast<int32_t>(300 * scale), scale);
        for (int32_t parameter : controls) {
            double x;
            double y;
            // The centre is looked up again after each setSize, since the cells move with the size
            // and scale.
            controlCentre(rig.model, parameter, x, y);
            EXPECT_EQ(rig.model.hitTest(x, y), (editor::Target{editor::Target::Kind::Control, parameter}));
        }
    }
}
