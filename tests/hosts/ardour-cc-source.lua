-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 the Fernwick Audio effect suite authors
ardour {
	["type"]    = "dsp",
	name        = "Suite CC Source",
	category    = "Utility",
	license     = "GPL-3.0-or-later",
	author      = "Fernwick Audio effect suite tests",
	description = [[Sends one MIDI control change (channel 1) at the start of every cycle and counts the cycles in shared memory]]
}

-- Placed before the plug-in under test on a MIDI track: whatever MIDI the
-- track carries passes on, audio passes through untouched.

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = -1, audio_out = -1 } }
end

function dsp_params ()
	return {
		{ ["type"] = "input", name = "Controller", min = 0, max = 127, default = 74, integer = true },
		{ ["type"] = "input", name = "Value", min = 0, max = 127, default = 20, integer = true },
	}
end

function dsp_init (rate)
	self:shmem ():allocate (1)
	self:shmem ():atomic_set_int (0, 0)
end

function dsp_configure (ins, outs)
	n_audio = ins:n_audio ()
end

function dsp_run (ins, outs, n_samples)
	for c = 1, n_audio do
		if ins[c] ~= outs[c] then ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples) end
	end
	local ctrl = CtrlPorts:array ()
	-- Event times count from 1 (the cycle's first sample); ours comes first.
	midiout[1] = { time = 1, data = { 0xb0, math.floor (ctrl[1]), math.floor (ctrl[2]) } }
	local i = 2
	for _, b in pairs (midiin) do midiout[i] = b; i = i + 1 end
	self:shmem ():atomic_set_int (0, self:shmem ():atomic_get_int (0) + 1)
end
