// SPDX-License-Identifier: MIT
// The factory presets: the one table from which the build writes the LV2 presets and the
// VST 2.x program files. Each names the values it sets; every other parameter keeps its
// default.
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
    {"Default", "default", {}},
    {"Kick Duck", "kick-duck", presets::kKickDuck},
    {"Eighth Chop", "eighth-chop", presets::kEighthChop},
    {"Half-Bar Swell", "half-bar-swell", presets::kHalfBarSwell},
    {"Dotted Bounce", "dotted-bounce", presets::kDottedBounce},
    {"Triplet Stutter", "triplet-stutter", presets::kTripletStutter},
    {"Sixteenth Shimmer", "sixteenth-shimmer", presets::kSixteenthShimmer},
    {"Off-Beat Lift", "off-beat-lift", presets::kOffBeatLift},
    {"Breathing Pad", "breathing-pad", presets::kBreathingPad},
    {"Straight Ramp", "straight-ramp", presets::kStraightRamp},
    {"Soft Pulse", "soft-pulse", presets::kSoftPulse},
    {"Limiter Only", "limiter-only", presets::kLimiterOnly},
    {"Free-Run Eighths", "free-run-eighths", presets::kFreeRunEighths},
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
