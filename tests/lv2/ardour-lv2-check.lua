-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 the Fernwick Audio effect suite authors
-- Run by check_lv2_ardour.sh through ardour7-lua (headless, Dummy backend).
-- SUITE_PHASE=make: a session with one stereo track per LV2 plug-in, its
-- first control changed, the transport rolled for a second, the latency
-- Ardour sees printed, the session saved. SUITE_PHASE=load: the saved
-- session loaded again and each plug-in's first control printed.
--
-- Environment: SUITE_PHASE, SUITE_SESSION (folder), SUITE_CASES
-- ("uri=value" joined by ";"). Prints "result KEY URI VALUE" lines.

io.stdout:setvbuf ("no")
local phase = assert (os.getenv ("SUITE_PHASE"))
local session_dir = assert (os.getenv ("SUITE_SESSION"))
local cases = {}
for uri, value in string.gmatch (assert (os.getenv ("SUITE_CASES")), "([^=;]+)=([^;]+)") do
	cases[#cases + 1] = { uri = uri, value = tonumber (value) }
end
local function result (key, uri, value) print ("result " .. key .. " " .. uri .. " " .. tostring (value)) end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no Dummy backend")
backend:set_device_name ("Silence")
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

if phase == "make" then
	assert (create_session (session_dir, "lv2-check", 48000), "no session")
	for i, c in ipairs (cases) do
		local tracks = Session:new_audio_track (2, 2, nil, 1, "T" .. i, ARDOUR.PresentationInfo.max_order,
		                                        ARDOUR.TrackMode.Normal, true)
		local plugin = ARDOUR.LuaAPI.new_plugin (Session, c.uri, ARDOUR.PluginType.LV2, "")
		result ("loaded", c.uri, not plugin:isnil ())
		if not plugin:isnil () then
			assert (tracks:front ():add_processor_by_index (plugin, 0, nil, true) == 0, "could not add " .. c.uri)
			ARDOUR.LuaAPI.set_processor_param (plugin, 0, c.value)
		end
	end
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (1000000)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	result ("rolled", "-", Session:transport_sample () > 0)
	for i, c in ipairs (cases) do
		local plugin = Session:route_by_name ("T" .. i):nth_plugin (0)
		if not plugin:isnil () then result ("latency", c.uri, plugin:signal_latency ()) end
	end
	Session:save_state ("", false, false, false, false, false)
else
	assert (load_session (session_dir, "lv2-check"), "the saved session did not load")
	for i, c in ipairs (cases) do
		local plugin = Session:route_by_name ("T" .. i):nth_plugin (0)
		if not plugin:isnil () then result ("reloaded", c.uri, ARDOUR.LuaAPI.get_processor_param (plugin, 0)) end
	end
end
close_session ()
