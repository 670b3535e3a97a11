#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check-readme-commands.sh [--list] [FILE.md...]: runs every shell command
# the READMEs show (default: README.md and plugins/*/README.md), as a
# newcomer would, from the top of the tree against the existing build in
# build/, and fails when one fails. CI runs it after scripts/test.sh.
#
# What counts as a command: each line of a fenced block marked sh, bash,
# shell or console (in a console block, the lines after a "$ " prompt), and
# of an indented code block (four spaces after a blank line, outside a
# list); a trailing "#" comment is dropped, a line ending in "\" goes on on
# the next. Blocks of any other kind (text, none) are never run. The lines
# of one block run in order in one environment, so an `export` holds for
# the lines after it.
#
# Adapted (so that nothing outside the tree and a temporary folder changes):
# bare file names of audio and preset files (in.wav, out.wav, soft.fxp, ...)
# are taken in the temporary folder, which starts with a stereo in.wav and a
# mono mono.wav (3 s of noise at 44.1 kHz); the other changes are the table
# `adaptations` below. Skipped: the commands of the table `skips` below, each
# with its reason. An entry of either table that no command matches fails
# the check (when the default files are checked), so the tables cannot
# outlive the READMEs.
#
# --list: print each command and what would be done with it, run nothing.
# COMMAND_TIMEOUT: seconds a command may take (default 1800).
# Exit 0: every command ran and succeeded; 1: one failed (its output's last
# lines are shown) or a table entry matched nothing; 2: bad use.
set -euo pipefail
cd "$(dirname "$0")/.."

# Commands not run: a regular expression (bash, on the whole command) and why.
skips=(
  '^scripts/test\.sh$'
  "the whole suite: CI runs it as its own step, before this check (.ci/run)"
  '^scripts/(package|test-package)\.sh$'
  "CI runs scripts/test-package.sh (which runs package.sh) as its own step (.ci/run)"
  '^tests/hosts/check-midi\.sh$'
  "CI runs it as its own step (.ci/run); the --plugins form runs here"
  '^apt-get (install|remove|purge) '
  "installs or removes the package system-wide: scripts/test-package.sh does both in CI"
  '^plughost '
  "the installed package's plughost: scripts/test-package.sh runs it on every installed plug-in"
  '^jalv '
  "needs a running JACK server: CTest's Lv2Hosts.Lv2fileAndJalvLoadAndRun runs jalv on a dummy one"
  '^bench/peers\.sh$'
  "a timing run of many minutes against other makers' plug-ins, meant for a quiet machine"
)

# Commands changed before they run: a sed expression (extended syntax) and why.
adaptations=(
  's#--prefix /usr/local#--prefix @TMP@/prefix#'
  "installs into a temporary prefix, not the system's"
  's#(^| )build-win(32|64)( |$)#\1@TMP@/build-win\2\3#g'
  "the Windows build from scratch, in a temporary folder (test-extra.sh keeps its own build-win32)"
  's#--plugins DIR#--plugins build/plugins#'
  "DIR stands for a folder of plug-ins: the build's"
  's#^bench/call-cost\.sh$#bench/call-cost.sh build#'
  "counts on the build that exists instead of configuring and building build-bench"
)

list_only=0
if [[ ${1:-} == --list ]]; then list_only=1; shift; fi
if (($#)); then
  files=("$@")
  check_tables=0
else
  files=(README.md plugins/*/README.md)
  check_tables=1
fi
for file in "${files[@]}"; do
  [[ -f $file ]] || { echo "check-readme-commands.sh: no file $file" >&2; exit 2; }
done
timeout_s=${COMMAND_TIMEOUT:-1800}

# One line per command: FILE<TAB>LINE<TAB>BLOCK<TAB>COMMAND (BLOCK numbers
# the blocks within the file).
extract() {
  awk '
    function flush_pending() { if (pending != "") { emit(pending_line, pending); pending = "" } }
    function emit(line, text) { printf "%s\t%d\t%d\t%s\n", FILENAME, line, block, text }
    # The line without a trailing comment (a "#" at its start or after a
    # blank, outside quotes) and trailing blanks.
    function uncommented(text,    i, c, quote, out) {
      quote = ""; out = ""
      for (i = 1; i <= length(text); ++i) {
        c = substr(text, i, 1)
        if (quote == "") {
          if (c == "#" && (i == 1 || substr(text, i - 1, 1) ~ /[ \t]/)) break
          if (c == "\"" || c == "\047") quote = c
        } else if (c == quote) quote = ""
        out = out c
      }
      sub(/[ \t]+$/, "", out)
      return out
    }
    function take(text) {
      if (kind == "console") {
        if (text !~ /^\$ /) return
        text = substr(text, 3)
      }
      if (pending == "") pending_line = FNR
      text = uncommented(text)
      if (text ~ /\\$/) { pending = pending substr(text, 1, length(text) - 1) " "; return }
      pending = pending text
      sub(/^[ \t]+/, "", pending)
      if (pending != "") emit(pending_line, pending)
      pending = ""
    }
    FNR == 1 { fence = ""; indented = 0; in_list = 0; previous_blank = 1; block = 0 }
    fence != "" {
      if ($0 ~ "^(   |  | )?" fence "[`~]*[ \t]*$") { flush_pending(); fence = ""; next }
      if (kind != "") take($0)
      next
    }
    /^(   |  | )?(```|~~~)/ {
      if (indented) { flush_pending(); indented = 0 }
      match($0, /(```|~~~)/); fence = substr($0, RSTART, RLENGTH)
      info = $0; sub(/^ *(```+|~~~+)[ \t]*/, "", info); sub(/[ \t{].*$/, "", info)
      kind = (info ~ /^(sh|bash|shell)$/) ? "sh" : (info == "console") ? "console" : ""
      ++block; previous_blank = 0
      next
    }
    /^[ \t]*$/ { previous_blank = 1; next }
    /^    / && (indented || (previous_blank && !in_list)) {
      if (!indented) { indented = 1; kind = "sh"; ++block }
      text = $0; sub(/^    /, "", text); take(text)
      previous_blank = 0
      next
    }
    {
      if (indented) { flush_pending(); indented = 0 }
      if ($0 ~ /^(   |  | )?([-*+]|[0-9]+[.)])[ \t]/) in_list = 1
      else if ($0 !~ /^[ \t]/) in_list = 0
      previous_blank = 0
    }
    END { flush_pending() }
  ' "$@"
}

work=$(mktemp -d /tmp/readme-commands.XXXXXX)
trap 'rm -rf "$work"' EXIT
extract "${files[@]}" >"$work/commands"
if [[ ! -s $work/commands ]]; then
  echo "check-readme-commands.sh: no command in ${files[*]}" >&2
  exit 1
fi

# le <value> <bytes>: the value as that many bytes, least significant first.
le() {
  local value=$1 bytes=$2 i
  for ((i = 0; i < bytes; ++i)); do printf '%b' "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"; done
}
# The inputs the READMEs name: 16-bit PCM noise, 3 s at 44.1 kHz.
write_wav() {  # write_wav <file> <channels>
  local file=$1 channels=$2 rate=44100 frames=$((3 * 44100))
  local data=$((frames * channels * 2))
  {
    printf RIFF; le $((36 + data)) 4; printf WAVEfmt' '; le 16 4; le 1 2; le "$channels" 2
    le $rate 4; le $((rate * channels * 2)) 4; le $((channels * 2)) 2; le 16 2
    printf data; le $data 4
    head -c "$data" /dev/urandom
  } >"$file"
}
write_wav "$work/in.wav" 2
write_wav "$work/mono.wav" 1

# adapt <command>: the command as it runs here.
adapt() {
  local command=$1 i expression
  local adapted
  for ((i = 0; i < ${#adaptations[@]}; i += 2)); do
    expression=${adaptations[i]//@TMP@/$work}
    adapted=$(sed -E "$expression" <<<"$command")
    [[ $adapted != "$command" ]] && touch "$work/used-adaptation-$i"
    command=$adapted
  done
  # Bare audio and preset file names: in the temporary folder.
  sed -E "s#(^|[ =:\"'])([A-Za-z0-9_][A-Za-z0-9_.-]*\\.(wav|flac|ogg|aiff|aif|fxp|fxb))\\b#\\1$work/\\2#g" <<<"$command"
}

# skip_reason <command>: the reason it is not run, or nothing.
skip_reason() {
  local i
  for ((i = 0; i < ${#skips[@]}; i += 2)); do
    if [[ $1 =~ ${skips[i]} ]]; then
      echo "${skips[i + 1]}"
      touch "$work/used-skip-$i"
      return
    fi
  done
}

# run_block: runs the commands of one block (FILE<TAB>LINE<TAB>COMMAND on
# standard input) in order, in one environment; appends a verdict a command
# to $work/verdicts.
run_block() {
  local file line command where reason adapted status
  while IFS=$'\t' read -r file line command; do
    where="$file:$line"
    reason=$(skip_reason "$command")
    if [[ -n $reason ]]; then
      printf 'skip %s: %s\n     (%s)\n' "$where" "$command" "$reason"
      echo "skipped $where" >>"$work/verdicts"
      continue
    fi
    adapted=$(adapt "$command")
    printf 'run  %s: %s\n' "$where" "$adapted"
    if ((list_only)); then continue; fi
    status=0
    if [[ $adapted =~ ^export\ [A-Za-z_][A-Za-z0-9_]*= ]]; then
      eval "$adapted" >"$work/log" 2>&1 || status=$?
    else
      timeout "$timeout_s" bash -c "$adapted" </dev/null >"$work/log" 2>&1 || status=$?
    fi
    if ((status)); then
      echo "FAILED (exit $status) $where: $command"
      tail -n 20 "$work/log" | sed 's/^/    | /'
      echo "FAILED $where: $command" >>"$work/verdicts"
    else
      echo "ok $where" >>"$work/verdicts"
    fi
  done
}

: >"$work/verdicts"
# Each block in a subshell of its own: its exports end with it.
while IFS= read -r block_key; do
  (awk -F '\t' -v key="$block_key" '$1 "\t" $3 == key { print $1 "\t" $2 "\t" $4 }' "$work/commands" | run_block)
done < <(awk -F '\t' '!seen[$1 "\t" $3]++ { print $1 "\t" $3 }' "$work/commands")

stale=0
if ((check_tables)); then
  for ((i = 0; i < ${#skips[@]}; i += 2)); do
    if [[ ! -e $work/used-skip-$i ]]; then
      echo "FAILED: the skip entry '${skips[i]}' matches no README command: remove it"
      stale=$((stale + 1))
    fi
  done
  for ((i = 0; i < ${#adaptations[@]}; i += 2)); do
    if [[ ! -e $work/used-adaptation-$i ]]; then
      echo "FAILED: the adaptation '${adaptations[i]}' changes no README command: remove it"
      stale=$((stale + 1))
    fi
  done
fi
count() { grep -c "^$1 " "$work/verdicts" || true; }
failed=$(count FAILED)
if ((!list_only)); then
  echo "README commands: $(count ok) ran and succeeded, $failed failed, $(count skipped) skipped (${files[*]})"
  grep '^FAILED ' "$work/verdicts" || true
fi
((failed == 0 && stale == 0))
