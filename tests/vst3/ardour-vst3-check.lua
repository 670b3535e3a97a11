-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 the Fernwick Audio effect suite authors
-- Run by check_vst3_ardour.sh through ardour7-lua (headless, Dummy backend
-- with its sine generator), once per phase and plug-in: Ardour 7.3 does not
-- always survive the end of an export, so each run saves first and exports
-- last, once.
-- SUITE_PHASE=make: a session with one stereo track and the plug-in (by
-- its class ID) on it; the latency Ardour sees, the parameter's value and
-- the preset named SUITE_PRESET printed; the parameter set (Ardour's index, to a plain value, or "auto":
-- 30 % of its range, whole where it has steps or spans 10 units or more,
-- its top for a toggle) and
-- read back; the session saved, then exported as "after".
-- SUITE_PHASE=load: the saved session loaded and the parameter printed;
-- then the parameter set back to the value printed by "make" and the
-- session exported as "before".
--
-- Environment: SUITE_PHASE, SUITE_SESSION (folder), SUITE_OUT (folder),
-- SUITE_UID, SUITE_INDEX, SUITE_VALUE, SUITE_PRESET, and for "load" SUITE_FIRST (the
-- value before the change). Prints "result KEY VALUE" lines.

io.stdout:setvbuf ("no")
local phase = assert (os.getenv ("SUITE_PHASE"))
local session_dir = assert (os.getenv ("SUITE_SESSION"))
local index = tonumber (assert (os.getenv ("SUITE_INDEX")))
local function result (key, value) print ("result " .. key .. " " .. tostring (value)) end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no Dummy backend")
backend:set_device_name ("Sine Wave")
backend:set_sample_rate (48000)
backend:set_buffer_size (512)
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

local function export (name)
	local e = Session:simple_export ()
	e:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348") -- WAV at the session's rate
	e:set_folder (assert (os.getenv ("SUITE_OUT")))
	e:set_name (name)
	e:set_range (0, 96000)
	result ("exported-" .. name, e:run_export ())
end

if phase == "make" then
	assert (create_session (session_dir, "vst3-check", 48000), "no session")
	local track = Session:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true, false):front ()
	track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, assert (os.getenv ("SUITE_UID")), ARDOUR.PluginType.VST3, "")
	result ("loaded", not plugin:isnil ())
	assert (not plugin:isnil (), "no plug-in")
	assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "could not add the plug-in")
	local insert = plugin:to_insert ()
	result ("latency", plugin:signal_latency ())
	result ("first", ARDOUR.LuaAPI.get_plugin_insert_param (insert, index, false))
	-- The factory programs, as Ardour offers them: presets by their names.
	local preset = insert:plugin (0):preset_by_label (assert (os.getenv ("SUITE_PRESET")))
	result ("preset", preset and preset.uri or "none")
	local value = tonumber (os.getenv ("SUITE_VALUE"))
	if value == nil then
		local _, d = insert:plugin (0):get_parameter_descriptor (index, ARDOUR.ParameterDescriptor ())
		value = d[2].lower + 0.3 * (d[2].upper - d[2].lower)
		-- Whole units where the range is wide (a port in whole frames shows no fraction).
		if d[2].toggled then
			value = d[2].upper
		elseif d[2].integer_step or d[2].upper - d[2].lower >= 10 then
			value = math.floor (value + 0.5)
		end
	end
	ARDOUR.LuaAPI.set_plugin_insert_param (insert, index, value)
	result ("set", value)
	result ("read", ARDOUR.LuaAPI.get_plugin_insert_param (insert, index, false))
	-- The processor takes the change in its next block, and the state
	-- saved is the processor's.
	ARDOUR.LuaAPI.usleep (300000)
	Session:save_state ("", false, false, false, false, false)
	export ("after")
else
	assert (load_session (session_dir, "vst3-check"), "the saved session did not load")
	local track = Session:route_by_name ("T"):to_track ()
	track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
	local insert = track:nth_plugin (0):to_insert ()
	result ("reloaded", ARDOUR.LuaAPI.get_plugin_insert_param (insert, index, false))
	ARDOUR.LuaAPI.set_plugin_insert_param (insert, index, tonumber (assert (os.getenv ("SUITE_FIRST"))))
	ARDOUR.LuaAPI.usleep (300000)
	export ("before")
end
close_session ()
