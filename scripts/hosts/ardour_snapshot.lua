-- SPDX-License-Identifier: MIT
-- Run by ardour7-lua: opens a saved session and bounces the session range of its track,
-- through the plug-in, into the region NAME (its files NAME%L.wav and NAME%R.wav). With a
-- LABEL it then applies that factory preset of the plug-in (through the program list that
-- Ardour shows in its preset menu), bounces again into OUT and saves the session as the
-- snapshot OUT. With INACTIVE as well it deactivates the plug-in first and saves OUT
-- without a bounce or a cycle in between, as a user may choose a preset on a plug-in that
-- is switched off. A plug-in saved inactive is activated again on opening.
-- Arguments: session folder, snapshot to open, NAME, and optionally LABEL, OUT and INACTIVE.
AudioEngine:set_backend ("None (Dummy)", "", "")
local folder, snapshot, name, label, out, inactive = arg[1], arg[2], arg[3], arg[4], arg[5], arg[6]
assert (load_session (folder, snapshot), "Ardour could not open the session")
local route = Session:route_by_name ("Pumped")
local insert = route:nth_plugin (0)
local plugin = insert:to_insert ():plugin (0)
local range = Session:locations ():session_range_location ()
assert (range, "the session has no range")

local function show (when)
  local shown = {}
  for i = 0, 4 do
    shown[#shown + 1] = string.format ("%s %g", plugin:parameter_label (i), ARDOUR.LuaAPI.get_processor_param (insert, i, true))
  end
  print ("Ardour's controls " .. when .. ": " .. table.concat (shown, ", "))
end

-- Ardour renders the range offline, through every processor before the track's outputs.
local function bounce (region)
  local track = route:to_track ()
  local made = track:bounce_range (range:start ():samples (), range:_end ():samples (), ARDOUR.InterThreadInfo (),
                                   track:main_outs (), false, region, false)
  assert (not made:isnil (), "Ardour bounced nothing into " .. region)
end

if not insert:active () then insert:activate () end
show ("after opening " .. snapshot)
bounce (name)
if label and inactive then
  insert:deactivate ()
  local preset = plugin:preset_by_label (label)
  assert (preset and preset.valid, "Ardour lists no preset " .. label)
  assert (plugin:load_preset (preset), "Ardour could not apply the preset " .. label)
  print ("Ardour applied the preset", preset.label, preset.uri, "to the plug-in switched off")
  Session:save_state (out, false, false, false)
elseif label then
  local preset = plugin:preset_by_label (label)
  assert (preset and preset.valid, "Ardour lists no preset " .. label)
  assert (plugin:load_preset (preset), "Ardour could not apply the preset " .. label)
  print ("Ardour applied the preset", preset.label, preset.uri)
  -- Ardour hands the program change to the processor in its next cycle, and saves the
  -- processor's state: both hold the preset once a cycle has run.
  assert (ARDOUR.LuaAPI.wait_for_process_callback (2, 10000), "Ardour's engine ran no cycle")
  show ("after the preset")
  bounce (out)
  Session:save_state (out, false, false, false)
end
close_session ()
