-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 the Fernwick Audio effect suite authors
-- Run by check-midi.sh through ardour7-lua (headless, Dummy backend):
-- a MIDI track holds the CC source (ardour-cc-source.lua) and then the plug-in
-- under test; the transport rolls while the source sends the control change,
-- then the session is saved and the plug-in's parameter value is read from
-- what Ardour saved of it (Ardour asks the plug-in for each value).
--
-- Environment: SUITE_PLUGIN (name), SUITE_CONTROLLER, SUITE_CC_VALUE,
-- SUITE_PARAM (index), SUITE_SESSION (folder to create).
-- Prints lines "result KEY VALUE" for the shell to judge.

local name = assert (os.getenv ("SUITE_PLUGIN"))
local controller = tonumber (os.getenv ("SUITE_CONTROLLER"))
local cc_value = tonumber (os.getenv ("SUITE_CC_VALUE"))
local param = tonumber (os.getenv ("SUITE_PARAM"))
local session_dir = assert (os.getenv ("SUITE_SESSION"))
local function result (key, value) print ("result " .. key .. " " .. tostring (value)) end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no Dummy backend")
backend:set_device_name ("Silence")
assert (AudioEngine:start (false) == 0, "the audio engine did not start")
assert (create_session (session_dir, "midi-check", 48000), "no session")

-- How the host lists the plug-in (from its scan).
local listed = false
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
	if p.name == name and p.type == ARDOUR.PluginType.LXVST then
		listed = true
		result ("listed_midi_inputs", p.n_inputs:n_midi ())
		result ("listed_audio_inputs", p.n_inputs:n_audio ())
	end
end
result ("listed", listed)
if not listed then close_session () return end

local tracks = Session:new_midi_track (
	ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
	true, ARDOUR.PluginInfo (), nil, nil, 1, "MIDI", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, name, ARDOUR.PluginType.LXVST, "")
assert (not plugin:isnil (), "Ardour could not instantiate " .. name)
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "could not add " .. name)
local source = ARDOUR.LuaAPI.new_luaproc (Session, "Suite CC Source")
assert (not source:isnil (), "the CC source script was not found")
assert (track:add_processor_by_index (source, 0, nil, true) == 0, "could not add the CC source")
ARDOUR.LuaAPI.set_processor_param (source, 0, controller)
ARDOUR.LuaAPI.set_processor_param (source, 1, cc_value)

local insert = plugin:to_insert ()
result ("instance_midi_inputs", insert:plugin (0):get_info ().n_inputs:n_midi ())
result ("control_before", ARDOUR.LuaAPI.get_processor_param (plugin, param))

-- Roll until the source has run 100 cycles (or give up after 600 polls).
local shmem = source:to_insert ():plugin (0):to_luaproc ():shmem ()
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
local polls = 0
while shmem:atomic_get_int (0) < 100 and polls < 600 do
	ARDOUR.LuaAPI.usleep (100000)
	polls = polls + 1
end
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
result ("source_cycles", shmem:atomic_get_int (0))
result ("control_after", ARDOUR.LuaAPI.get_processor_param (plugin, param))

Session:save_state ("", false, false, false, false, false)
local file = io.open (session_dir .. "/midi-check.ardour")
local xml = file:read ("a")
file:close ()
local at = xml:find ('<Processor[^>]* name="' .. name .. '"[^>]* type="lxvst"')
local saved = at and xml:match ('<parameters[^>]-param%-' .. param .. '="([^"]*)"', at)
result ("saved_value", saved or "none")
close_session ()
