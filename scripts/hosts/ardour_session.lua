-- SPDX-License-Identifier: MIT
-- Run by ardour7-lua: makes a session with one stereo track that plays a region of FRAMES
-- frames at frame AT through HOLLOW TIDE's VST 3 build at BPM, and saves it. The region's
-- audio is written into its two source files afterwards (input%L.wav, input%R.wav), and the
-- range marker it leaves becomes the session range that ardour7-export renders.
-- Arguments: session folder, session name, FRAMES, AT, BPM, the bundle that Ardour must list.
AudioEngine:set_backend ("None (Dummy)", "", "")
local folder, name, frames, at, bpm, bundle = arg[1], arg[2], tonumber (arg[3]), tonumber (arg[4]), tonumber (arg[5]), arg[6]
assert (create_session (folder, name, 48000), "Ardour could not create the session")
-- Fades would change the known input at the region's ends and at the transport's start.
Session:cfg ():set_use_region_fades (false)
Session:cfg ():set_use_transport_fades (false)
local map = Temporal.TempoMap.fetch_writable ()
map:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (map)

local listed = {}
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
  if info.type == ARDOUR.PluginType.VST3 then
    print ("Ardour lists the VST 3 plug-in", info.name, info.path)
    listed[#listed + 1] = info
  end
end
assert (#listed == 1 and listed[1].name == "HOLLOW TIDE" and listed[1].path:sub (1, #bundle + 1) == bundle .. "/",
        "Ardour must list exactly the VST 3 plug-in of " .. bundle)

local track = Session:new_audio_track (2, 2, nil, 1, "Pumped", -1, ARDOUR.TrackMode.Normal, true):front ()
local region = track:bounce_range (0, frames, ARDOUR.InterThreadInfo (), track:main_outs (), false, "input", false)
assert (not region:isnil (), "Ardour made no region")
region:to_audioregion ():set_fade_in_active (false)
region:to_audioregion ():set_fade_out_active (false)
track:playlist ():add_region (region, Temporal.timepos_t (at), 1, false, 0, 0, false)
Session:locations ():add_range (Temporal.timepos_t (at), Temporal.timepos_t (at + frames))

local insert = ARDOUR.LuaAPI.new_plugin (Session, "HOLLOW TIDE", ARDOUR.PluginType.VST3, "")
assert (not insert:isnil (), "Ardour did not instantiate HOLLOW TIDE")
assert (track:add_processor_by_index (insert, 0, nil, true) == 0, "the track did not take the plug-in")
local plugin = insert:to_insert ():plugin (0)
print ("Ardour shows", plugin:parameter_count (), "parameters; latency", insert:signal_latency (), "frames")
assert (insert:signal_latency () == 64, "Ardour must see a latency of 64 frames")
Session:save_state ("", false, false, false)
close_session ()
