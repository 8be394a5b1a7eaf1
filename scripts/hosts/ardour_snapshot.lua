-- SPDX-License-Identifier: MIT
-- Run by ardour7-lua: opens a saved session, applies the factory preset LABEL of the track's
-- plug-in when one is named (through the program list that Ardour shows in its preset menu),
-- and saves the session as the snapshot OUT.
-- Arguments: session folder, snapshot to open, OUT, and optionally LABEL.
AudioEngine:set_backend ("None (Dummy)", "", "")
local folder, snapshot, out, label = arg[1], arg[2], arg[3], arg[4]
assert (load_session (folder, snapshot), "Ardour could not open the session")
local insert = Session:route_by_name ("Pumped"):nth_plugin (0)
local plugin = insert:to_insert ():plugin (0)
local shown = {}
for i = 0, 4 do
  shown[#shown + 1] = string.format ("%s %g", plugin:parameter_label (i), ARDOUR.LuaAPI.get_processor_param (insert, i, true))
end
print ("Ardour's controls after opening " .. snapshot .. ": " .. table.concat (shown, ", "))
if label then
  local preset = plugin:preset_by_label (label)
  assert (preset and preset.valid, "Ardour lists no preset " .. label)
  assert (plugin:load_preset (preset), "Ardour could not apply the preset " .. label)
  print ("Ardour applied the preset", preset.label, preset.uri)
  -- Ardour hands the program change to the processor in its next cycle, and saves the
  -- processor's state: the state holds the preset once a cycle has run.
  assert (ARDOUR.LuaAPI.wait_for_process_callback (2, 10000), "Ardour's engine ran no cycle")
end
Session:save_state (out, false, false, false)
close_session ()
