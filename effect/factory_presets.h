// SPDX-License-Identifier: MIT
// The factory presets: the one table from which the build writes the LV2 presets, the
// VST 2.x program files, the VST 3 program list, the CLAP preset table and the preset
// document. Each names the values it sets; every other parameter keeps its default.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "effect/hollowtide.h"

namespace hollowtide {

struct PresetValue {
    int32_t parameter;  // a ParamIndex
    float plain;
};

struct FactoryPreset {
    std::string_view name;      // as hosts show it; at most 24 characters
    std::string_view fileStem;  // lowercase-hyphenated: the program file's name and the preset's URI
    std::span<const PresetValue> changes;
    std::string_view comment;  // one sentence on what it does, for hosts and the preset document
};

namespace presets {

// Choice indices of Rate and Shape.
inline constexpr float kWhole = 0.0f, kHalf = 1.0f, kQuarter = 2.0f, kEighth = 3.0f, kSixteenth = 4.0f,
                       kEighthTriplet = 5.0f, kDottedQuarter = 6.0f;
inline constexpr float kGentle = 0.0f, kClassic = 1.0f, kHard = 2.0f, kSwell = 3.0f, kCustom = 4.0f;

inline constexpr PresetValue kKickDuck[] = {
    {kDepth, 90.0f}, {kHold, 12.0f}, {kRecovery, 60.0f}, {kSmoothing, 1.5f}, {kThreshold, -3.0f}};
inline constexpr PresetValue kEighthChop[] = {{kRate, kEighth},  {kShape, kHard},    {kDepth, 100.0f},
                                              {kHold, 25.0f},    {kRecovery, 30.0f}, {kSmoothing, 1.0f}};
inline constexpr PresetValue kHalfBarSwell[] = {
    {kRate, kHalf}, {kShape, kSwell}, {kDepth, 80.0f}, {kHold, 0.0f}, {kRecovery, 100.0f}, {kSmoothing, 5.0f}};
inline constexpr PresetValue kDottedBounce[] = {
    {kRate, kDottedQuarter}, {kDepth, 70.0f}, {kHold, 5.0f}, {kRecovery, 85.0f}};
inline constexpr PresetValue kTripletStutter[] = {{kRate, kEighthTriplet}, {kShape, kHard},    {kDepth, 95.0f},
                                                  {kHold, 30.0f},          {kRecovery, 20.0f}, {kSmoothing, 0.8f}};
inline constexpr PresetValue kSixteenthShimmer[] = {{kRate, kSixteenth}, {kShape, kGentle},   {kDepth, 30.0f},
                                                    {kHold, 0.0f},       {kRecovery, 90.0f}, {kSmoothing, 3.0f}};
inline constexpr PresetValue kOffBeatLift[] = {{kDepth, 80.0f}, {kHold, 10.0f}, {kPhase, 50.0f}};
inline constexpr PresetValue kBreathingPad[] = {{kRate, kWhole},      {kShape, kGentle},     {kDepth, 60.0f},
                                                {kHold, 0.0f},        {kRecovery, 100.0f},  {kSmoothing, 10.0f},
                                                {kRelease, 300.0f}};
// The Custom curve as a straight line from the duck to full level.
inline constexpr PresetValue kStraightRamp[] = {
    {kShape, kCustom},     {kDepth, 85.0f},       {kHold, 0.0f},         {kRecovery, 100.0f},
    {kPoint1, 0.0f},       {kPoint1 + 1, 14.0f},  {kPoint1 + 2, 29.0f},  {kPoint1 + 3, 43.0f},
    {kPoint1 + 4, 57.0f},  {kPoint1 + 5, 71.0f},  {kPoint1 + 6, 86.0f},  {kPoint1 + 7, 100.0f}};
inline constexpr PresetValue kSoftPulse[] = {
    {kShape, kGentle}, {kDepth, 40.0f}, {kMix, 60.0f}, {kThreshold, -4.0f}, {kRelease, 200.0f}};
inline constexpr PresetValue kLimiterOnly[] = {
    {kPumpOn, 0.0f}, {kThreshold, -9.0f}, {kRelease, 80.0f}};
inline constexpr PresetValue kFreeRunEighths[] = {
    {kRate, kEighth}, {kDepth, 65.0f}, {kRunStopped, 1.0f}, {kSmoothing, 4.0f}};

}  // namespace presets

inline constexpr FactoryPreset kFactoryPresets[] = {
    {"Default", "default", {},
     "The defaults exactly: a Classic duck of 75 % on every quarter note."},
    {"Kick Duck", "kick-duck", presets::kKickDuck,
     "A four-on-the-floor duck: quarter notes on the Classic curve, 90 % deep with a short hold, "
     "the limiter driven by 3 dB."},
    {"Eighth Chop", "eighth-chop", presets::kEighthChop,
     "A gated chop: eighth notes on the Hard curve at full depth with a long hold."},
    {"Half-Bar Swell", "half-bar-swell", presets::kHalfBarSwell,
     "Half notes on the Swell curve: the level swells back over two beats."},
    {"Dotted Bounce", "dotted-bounce", presets::kDottedBounce,
     "Dotted quarters at 70 %, a bounce that runs across the beat."},
    {"Triplet Stutter", "triplet-stutter", presets::kTripletStutter,
     "Eighth-note triplets on the Hard curve at 95 %: a stutter."},
    {"Sixteenth Shimmer", "sixteenth-shimmer", presets::kSixteenthShimmer,
     "Sixteenths on the Gentle curve at 30 %: a light tremolo."},
    {"Off-Beat Lift", "off-beat-lift", presets::kOffBeatLift,
     "Quarter notes shifted by half a beat, so that the duck lands between the kicks."},
    {"Breathing Pad", "breathing-pad", presets::kBreathingPad,
     "Whole notes on the Gentle curve at 60 % with slow smoothing and release: a slow breath for pads."},
    {"Straight Ramp", "straight-ramp", presets::kStraightRamp,
     "The Custom curve drawn as a straight line from the duck back to full level."},
    {"Soft Pulse", "soft-pulse", presets::kSoftPulse,
     "Quarter notes on the Gentle curve, 40 % at a mix of 60 %, the limiter driven by 4 dB: a gentle glue."},
    {"Limiter Only", "limiter-only", presets::kLimiterOnly,
     "The pump off and W1 driven by 9 dB into its ceiling of -1 dB."},
    {"Free-Run Eighths", "free-run-eighths", presets::kFreeRunEighths,
     "Eighth notes that go on pumping on the plug-in's own clock while the transport stands still."},
};

// Every parameter's plain value in index order: the defaults with the preset's changes.
inline std::vector<float> presetPlainValues(const FactoryPreset& preset, const rad::Plugin& plugin)
{
    std::vector<float> values;
    for (const rad::ParamInfo& info : plugin.params) values.push_back(info.defaultValue);
    for (const PresetValue& change : preset.changes) values[static_cast<size_t>(change.parameter)] = change.plain;
    return values;
}

}  // namespace hollowtide
