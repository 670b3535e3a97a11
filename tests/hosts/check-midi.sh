#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Do MIDI control changes reach our plug-ins in a real host?
#
# The plug-ins and their controllers come from the build: the controllers
# each plug-in's body declares in its rows, which the build lists in
# <build>/suite-midi-controllers.txt (target suite_midi_controller_list) as
# "<Product> <controller> <parameter index> <parameter name>" lines.
#
# Ardour 7, headless (ardour7-lua, Dummy backend): Ardour's own scanner
# lists the plug-in (how many MIDI inputs?); then a MIDI track carries a
# control change, sent by a small Lua processor placed before the plug-in,
# while the transport rolls; the parameter the controller drives is read back
# from the session Ardour saves. One verdict line per plug-in and controller,
# each with value 20, which the plug-in maps to 20/127.
#
# Qtractor: its plug-in scanner (qtractor_plugin_scan, the program Qtractor
# runs on each plug-in file) lists each plug-in; the verdict is whether it
# lists a MIDI input. (Whether Qtractor then delivers control changes is not
# checked here: that needs a JACK server and Qtractor's window.)
#
# Usage: tests/hosts/check-midi.sh [--plugins DIR]
#   --plugins DIR  test the plug-in files in DIR instead of building them
#                  from this tree (into build-hosts/; the list of plug-ins
#                  and controllers is still taken from this tree).
# Installs Ardour and Qtractor if missing (as root). Exit status: 0 when every
# control change reaches its plug-in in Ardour and Qtractor lists each with a
# MIDI input, 1 when one of these fails, 2 when the check could not tell (no
# plug-in declares a controller, host failed, the CC source never ran, ...).
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tests/hosts

plugin_dir=
while (($#)); do
  case $1 in
    --plugins) plugin_dir=$(cd "$2" && pwd); shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

missing=()
for p in ardour qtractor; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then echo "missing hosts: ${missing[*]} (install these Debian packages as root)" >&2; exit 2; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q -o DPkg::Lock::Timeout=900
  apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}"
fi
scanner=$(ls /usr/lib/ardour*/ardour-vst-scanner 2>/dev/null | head -n 1)
[[ -x $scanner ]] || { echo "Ardour's VST scanner (ardour-vst-scanner) was not found" >&2; exit 2; }

cmake -S . -B build-hosts -DCMAKE_BUILD_TYPE=Release -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_TOOLS=OFF >/dev/null
cmake --build build-hosts -j"${JOBS:-2}" --target suite_midi_controller_list >/dev/null
mapfile -t cases < build-hosts/suite-midi-controllers.txt
plugins=()
for line in "${cases[@]}"; do
  read -r p _ <<<"$line"
  [[ " ${plugins[*]} " == *" $p "* ]] || plugins+=("$p")
done
((${#plugins[@]})) || { echo "no plug-in of this tree declares a MIDI controller" >&2; exit 2; }
if [[ -z $plugin_dir ]]; then
  cmake --build build-hosts -j"${JOBS:-2}" --target "${plugins[@]}" >/dev/null
  plugin_dir=$(pwd)/build-hosts/plugins
fi
for p in "${plugins[@]}"; do
  [[ -f $plugin_dir/$p.so ]] || { echo "$plugin_dir/$p.so is missing" >&2; exit 2; }
done

# Ardour keeps its settings, script folder and scan cache in the XDG folders:
# a fresh set for this run, so neither the user's Ardour nor an earlier run
# plays a part.
work=$(mktemp -d /tmp/suite-hosts.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
cp "$here/ardour-cc-source.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
# Ardour takes a cached scan only when it is newer than the plug-in file, and
# a plug-in linked a moment ago can share the scan's second: the host sees
# copies dated a minute back, and no other plug-in.
mkdir "$work/vst"
plugin_files=()
for p in "${plugins[@]}"; do
  plugin_files+=("$work/vst/$p.so")
  cp "$plugin_dir/$p.so" "$work/vst/"
  touch -d '1 minute ago' "$work/vst/$p.so"
done
export LXVST_PATH=$work/vst

ardour_version=$(ardour7-lua --version 2>/dev/null | head -n 1 | grep -o '[0-9][0-9.]*' | head -n 1 || true)
echo "Ardour ${ardour_version:-7} (ardour7-lua, Dummy backend); plug-ins from $plugin_dir"

# Ardour's scanner runs each plug-in in a separate process and caches what it
# found; the session then lists the plug-in from that cache.
LD_LIBRARY_PATH=$(dirname "$scanner") "$scanner" -q "${plugin_files[@]}" \
  || { echo "Ardour's scanner failed on our plug-ins" >&2; exit 2; }

reached=0 missed=0 unclear=0
# run_case <plug-in> <controller> <parameter index> <parameter name>
run_case() {
  local name=$1 controller=$2 param=$3 pname=$4 value=20 log
  log=$work/$name-$controller.log
  local status=0
  SUITE_PLUGIN=$name SUITE_CONTROLLER=$controller SUITE_CC_VALUE=$value SUITE_PARAM=$param \
    SUITE_SESSION=$work/session-$name-$controller \
    timeout 300 ardour7-lua "$here/ardour-midi-check.lua" </dev/null >"$log" 2>&1 || status=$?
  get() { awk -v k="$1" '$1 == "result" && $2 == k {print $3}' "$log" | tail -n 1; }
  local listed midi_in cycles before saved
  listed=$(get listed); midi_in=$(get listed_midi_inputs); cycles=$(get source_cycles)
  before=$(get control_before); saved=$(get saved_value)
  local head="Ardour, $name, CC $controller -> $pname:"
  if ((status)) || [[ $listed != true || -z $cycles || -z $saved || $saved == none ]]; then
    echo "$head NO VERDICT (ardour7-lua exit $status, listed=${listed:-?}, source cycles=${cycles:-?}, saved value=${saved:-?}); log:"
    sed 's/^/    /' "$log" | tail -n 15
    unclear=$((unclear + 1)); return
  fi
  if ((cycles < 100)); then
    echo "$head NO VERDICT (the CC source ran only $cycles cycles)"
    unclear=$((unclear + 1)); return
  fi
  local listing="listed with $midi_in MIDI input(s)"
  if awk -v s="$saved" -v v="$value" 'BEGIN { d = s - v / 127; exit !(d < 1e-6 && d > -1e-6) }'; then
    echo "$head REACHES the plug-in ($listing; value $before before, $saved after $cycles cycles, = $value/127)"
    reached=$((reached + 1))
  else
    echo "$head DOES NOT REACH the plug-in ($listing; value $before before, $saved after $cycles cycles, expected $value/127)"
    missed=$((missed + 1))
  fi
}

for line in "${cases[@]}"; do
  read -r p controller param pname <<<"$line"
  run_case "$p" "$controller" "$param" "$pname"
done

qscan=$(ls /usr/lib/*/qtractor/qtractor_plugin_scan 2>/dev/null | head -n 1)
echo "Qtractor $(dpkg-query -W -f='${Version}' qtractor) (its plug-in scanner)"
for p in "${plugins[@]}"; do
  # It reads TYPE:FILE lines and answers one line per plug-in:
  # VST|name|audio ins:outs|MIDI ins:outs|controls|...
  line=$(echo "VST2:$work/vst/$p.so" | timeout 120 "$qscan" 2>/dev/null | grep "^VST|$p|" || true)
  midi_ins=$(cut -d'|' -f4 <<<"$line" | cut -d: -f1)
  if [[ -z $line || ! $midi_ins =~ ^[0-9]+$ ]]; then
    echo "Qtractor, $p: NO VERDICT (scanner answered [$line])"
    unclear=$((unclear + 1))
  elif ((midi_ins > 0)); then
    echo "Qtractor, $p: LISTED WITH $midi_ins MIDI input(s) [$line]"
    reached=$((reached + 1))
  else
    echo "Qtractor, $p: LISTED WITHOUT MIDI input [$line]"
    missed=$((missed + 1))
  fi
done

echo "midi-in-hosts: $reached passed, $missed failed"
((unclear == 0)) || exit 2
((missed == 0)) || exit 1
