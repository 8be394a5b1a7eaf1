// SPDX-License-Identifier: MIT
// The transport's position as a VST 2.x plug-in reads it from audioMasterGetTime.
#pragma once

#include "host/session/transport.h"
#include "vst2/interface.h"

namespace host {

// Field by field into the record the plug-in reads: a record built aside and copied over
// would be read back in wider pieces than it was written, which stalls the processor.
inline void fillTimeInfo(vst2::VstTimeInfo& time, const MusicalPosition& position)
{
    time.samplePos = position.frames;
    time.sampleRate = position.sampleRate;
    time.ppqPos = position.beats;
    time.tempo = position.tempo;
    time.barStartPos = position.barStartBeats;
    time.timeSigNumerator = position.beatsPerBar;
    time.timeSigDenominator = position.beatUnit;
    time.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    if (position.playing) time.flags |= vst2::kVstTransportPlaying;
}

}  // namespace host
