#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Checks the packages (as root, on Debian 12): builds them with
# scripts/package.sh, checks the Debian package's fields and file list and the
# two zips' contents, installs the Debian package with apt-get, runs the
# installed plughost on the installed plug-ins (each must show what the same
# plug-in in the build tree shows), checks that lv2ls lists the installed LV2
# editions, that Qtractor's scanner loads the installed CLAP ones and that
# the VST3 ones in /usr/lib/vst3 export their entry points (and that
# Ardour's scanner takes them, where Ardour is installed), then removes and
# purges the package and checks that nothing of it is left behind. The
# plug-ins are the ones the
# build lists (build-package/suite-plugins.txt).
#
# The machine must not hold another plughost in /usr/bin or our plug-ins in
# /usr/lib/vst from elsewhere; a fernwick-suite package left installed by an
# earlier run is purged first.
set -euo pipefail
cd "$(dirname "$0")/.."

name=fernwick-suite
passed=0
failed=0
check() {  # check <description> <command...>: runs the command, counts the result
  local what=$1; shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
same() { [[ "$1" == "$2" ]] || { printf 'expected:\n%s\ngot:\n%s\n' "$2" "$1" >&2; return 1; }; }

if [[ $(id -u) -ne 0 ]]; then
  echo "test-package.sh installs a package: run it as root" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive

scripts/package.sh
build="build-package"  # where package.sh built the Debian package
mapfile -t plugins <"$build/suite-plugins.txt"
mapfile -t vst3 <"$build/suite-vst3-plugins.txt"
((${#plugins[@]} > 0)) || { echo "$build/suite-plugins.txt names no plug-ins" >&2; exit 1; }
echo "plug-ins: ${plugins[*]}"

version=$(sed -n 's/^project(FernwickSuite VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
deb=dist/${name}_${version}_amd64.deb
[[ -f $deb ]] || { echo "$deb was not made" >&2; exit 1; }

echo "=== the Debian package's fields and files ==="
check "package name" same "$(dpkg-deb -f "$deb" Package)" "$name"
check "version is the project version" same "$(dpkg-deb -f "$deb" Version)" "$version"
check "architecture" same "$(dpkg-deb -f "$deb" Architecture)" amd64
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps from the binaries: the C and C++ runtimes of all
# of them, and plughost's libraries.
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 libsndfile1 libfftw3-double3 libplplot17; do
  check "Depends names $lib" grep -Fxq "$lib" <<<"$depends_names"
done
expected_files=$( {
  echo ./usr/bin/plughost
  echo ./usr/share/man/man1/plughost.1.gz
  for p in "${plugins[@]}"; do echo "./usr/lib/vst/$p.so"; done
  for p in "${plugins[@]}"; do for f in $p.so $p.ttl manifest.ttl; do echo "./usr/lib/lv2/$p.lv2/$f"; done; done
  for p in "${plugins[@]}"; do echo "./usr/lib/clap/$p.clap"; done
  for p in "${vst3[@]}"; do echo "./usr/lib/vst3/$p.vst3/Contents/x86_64-linux/$p.so"; done
  for f in README.md changelog.gz copyright; do echo "./usr/share/doc/$name/$f"; done
  for p in "${plugins[@]}"; do echo "./usr/share/doc/$name/plugins/${p,,}/README.md"; done
} | sort)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
check "file list of $deb" same "$files" "$expected_files"
# The description names every edition: each folder of /usr/lib the plug-ins
# go into (vst, lv2, ...).
description=$(dpkg-deb -f "$deb" Description)
for folder in $(sed -n 's#^\./usr/lib/\([^/]*\)/.*#\1#p' <<<"$files" | sort -u); do
  check "the description names /usr/lib/$folder" grep -qF "/usr/lib/$folder" <<<"$description"
done

echo "=== the Windows zips ==="
for bits in 32 64; do
  zip=dist/$name-$version-win$bits.zip
  if [[ ! -f $zip ]]; then check "$zip exists" false; continue; fi
  top=$name-$version-win$bits
  expected=$( {
    for p in "${plugins[@]}"; do echo "$top/$p.dll"; done
    if [[ $bits == 64 ]]; then for p in "${plugins[@]}"; do echo "$top/CLAP/$p.clap"; done; fi
    echo "$top/INSTALL.txt"; echo "$top/LICENSE.txt"
    if [[ $bits == 64 ]]; then for p in "${vst3[@]}"; do echo "$top/VST3/$p.vst3/Contents/x86_64-win/$p.vst3"; done; fi
  } | sort)
  check "file list of $zip" same "$(unzip -Z1 "$zip" | grep -v '/$' | sort)" "$expected"
  check "INSTALL.txt says $bits-bit" grep -q "$bits-bit DLLs" <(unzip -p "$zip" "$top/INSTALL.txt")
  check "LICENSE.txt holds the GPL's full text" grep -q "END OF TERMS AND CONDITIONS" <(unzip -p "$zip" "$top/LICENSE.txt")
  [[ $bits == 32 ]] && triplet=i686-w64-mingw32 format=pei-i386 || triplet=x86_64-w64-mingw32 format=pei-x86-64
  unpacked=$(mktemp -d /tmp/suite-zip.XXXXXX)
  unzip -q "$zip" -d "$unpacked"
  for p in "${plugins[@]}"; do
    dll=$unpacked/$top/$p.dll
    check "$p.dll is $format" grep -q "file format $format" <("$triplet-objdump" -f "$dll")
    # The export table survives stripping: `main` is there.
    check "$p.dll exports main" grep -Eq '^\s*\[\s*[0-9]+\]\s+main$' <("$triplet-objdump" -p "$dll")
    if [[ $bits == 64 ]]; then
      clap=$unpacked/$top/CLAP/$p.clap
      check "$p.clap is $format" grep -q "file format $format" <("$triplet-objdump" -f "$clap")
      check "$p.clap exports clap_entry, imports system DLLs only" \
        tests/cross/check_pe_tables.sh "$triplet-objdump" "$clap" clap_entry
    fi
  done
  if [[ $bits == 64 ]]; then
    check "INSTALL.txt tells where the .clap files go" grep -q 'Common Files.CLAP' <(unzip -p "$zip" "$top/INSTALL.txt")
    check "INSTALL.txt tells where the VST3 bundles go" grep -q 'Common Files.VST3' <(unzip -p "$zip" "$top/INSTALL.txt")
    for p in "${vst3[@]}"; do
      module=$unpacked/$top/VST3/$p.vst3/Contents/x86_64-win/$p.vst3
      check "$p.vst3 is $format" grep -q "file format $format" <("$triplet-objdump" -f "$module")
      check "$p.vst3 exports the VST3 entry points, imports system DLLs only" \
        tests/cross/check_pe_tables.sh "$triplet-objdump" "$module" GetPluginFactory InitDll ExitDll
    done
  fi
  rm -rf "$unpacked"
done

echo "=== install, use, remove ==="
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q installed; then
  echo "$name is installed from an earlier run: purging it first"
  apt-get purge -y -q "$name" >/dev/null
fi
for p in "${plugins[@]}"; do
  if [[ -e /usr/lib/vst/$p.so ]]; then echo "/usr/lib/vst/$p.so exists before installing" >&2; exit 1; fi
  if [[ -e /usr/lib/lv2/$p.lv2 ]]; then echo "/usr/lib/lv2/$p.lv2 exists before installing" >&2; exit 1; fi
  if [[ -e /usr/lib/clap/$p.clap ]]; then echo "/usr/lib/clap/$p.clap exists before installing" >&2; exit 1; fi
  if [[ -e /usr/lib/vst3/$p.vst3 ]]; then echo "/usr/lib/vst3/$p.vst3 exists before installing" >&2; exit 1; fi
done
if [[ -e /usr/bin/plughost ]]; then echo "/usr/bin/plughost exists before installing" >&2; exit 1; fi
snapshot() {  # what the package may touch, as it stands
  ls -A /usr/lib/vst 2>/dev/null || echo "no /usr/lib/vst"
  ls -A /usr/lib/lv2 2>/dev/null || echo "no /usr/lib/lv2"
  ls -A /usr/lib/clap 2>/dev/null || echo "no /usr/lib/clap"
  ls -A /usr/lib/vst3 2>/dev/null || echo "no /usr/lib/vst3"
  ls -d /usr/share/doc/$name /var/lib/dpkg/info/$name.* 2>/dev/null || true
}
before=$(snapshot)
vst_dir_existed=no; [[ -d /usr/lib/vst ]] && vst_dir_existed=yes

apt-get install -y -q -o DPkg::Lock::Timeout=900 "./$deb" >/dev/null
check "dpkg says installed at $version" same "$(dpkg-query -W -f='${Status} ${Version}' "$name")" "install ok installed $version"
owned=$(dpkg -L "$name")
# What plughost shows of a plug-in (identity, channels, parameters, programs),
# without the file it was loaded from.
described() { (cd /tmp && /usr/bin/plughost info --json "$1") | grep -v '^ *"file": '; }
ids=()
for p in "${plugins[@]}"; do
  out=$(cd /tmp && /usr/bin/plughost info "/usr/lib/vst/$p.so" 2>&1) || { check "plughost info /usr/lib/vst/$p.so runs" false; echo "$out" >&2; continue; }
  check "plughost info /usr/lib/vst/$p.so: 2 in, 2 out" grep -Eq "^inputs: +2$" <<<"$out"
  # The installed file is the plug-in built in the tree under its name: the
  # same unique ID, names, parameters and programs.
  installed=$(described "/usr/lib/vst/$p.so" 2>&1) || true
  check "/usr/lib/vst/$p.so has a unique ID" grep -Eq '^ *"uniqueId": -?[1-9]' <<<"$installed"
  check "/usr/lib/vst/$p.so shows what $build/plugins/$p.so shows" \
    same "$installed" "$(described "$PWD/$build/plugins/$p.so" 2>&1)"
  ids+=("$(sed -n 's/^unique ID: *\(0x[0-9a-f]*\) .*/\1/p' <<<"$out")")
  # By name, from a folder with no build tree: the installed plug-in.
  out=$(cd /tmp && /usr/bin/plughost info "${p,,}" 2>&1) || { check "plughost info ${p,,} runs" false; echo "$out" >&2; continue; }
  check "plughost info ${p,,} loads /usr/lib/vst/$p.so" grep -Eq "^file: +/usr/lib/vst/$p.so$" <<<"$out"
done
# Hosts tell plug-ins apart by their unique IDs.
check "the installed plug-ins' unique IDs (${ids[*]}) differ" \
  test "$(printf '%s\n' "${ids[@]}" | sort -u | grep -c .)" -eq ${#plugins[@]}
# The LV2 editions, where every LV2 host looks by default.
listed=$(lv2ls 2>/dev/null || true)
for p in "${plugins[@]}"; do
  check "lv2ls lists the installed LV2 edition of $p" grep -Fxq "urn:fernwick-audio:suite:${p,,}" <<<"$listed"
  check "lv2info loads it from /usr/lib/lv2/$p.lv2" grep -q "Binary: *file:///usr/lib/lv2/$p.lv2/$p.so" \
    <(lv2info "urn:fernwick-audio:suite:${p,,}" 2>&1)
done
# The CLAP editions, where every CLAP host looks on Linux: Qtractor's
# scanner loads and initialises each, and finds what the tree's .clap is.
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
for p in "${plugins[@]}"; do
  if [[ -x $scanner ]]; then
    check "Qtractor's scanner loads /usr/lib/clap/$p.clap as the tree's $p.clap" \
      tests/clap/check_qtractor_scan.sh "$scanner" "/usr/lib/clap/$p.clap" "/usr/lib/vst/$p.so"
  else
    check "/usr/lib/clap/$p.clap installed" test -s "/usr/lib/clap/$p.clap"
  fi
done
# The VST3 editions, where VST3 hosts look on Linux; Ardour's scanner (where
# Ardour is installed) loads each from there.
for p in "${vst3[@]}"; do
  check "/usr/lib/vst3/$p.vst3 exports the VST3 entry points" \
    same "$(nm -D --defined-only "/usr/lib/vst3/$p.vst3/Contents/x86_64-linux/$p.so" | awk '{print $3}' | sort | tr '\n' ' ')" \
    "GetPluginFactory ModuleEntry ModuleExit "
  if [[ -x /usr/lib/ardour7/ardour-vst3-scanner ]]; then
    scan_home=$(mktemp -d /tmp/suite-scan.XXXXXX)
    check "Ardour's scanner accepts /usr/lib/vst3/$p.vst3" env HOME="$scan_home" XDG_CACHE_HOME="$scan_home" \
      LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "/usr/lib/vst3/$p.vst3"
    rm -rf "$scan_home"
  fi
done
check "README installed" test -s /usr/share/doc/$name/README.md
for p in "${plugins[@]}"; do
  check "$p's README installed" cmp -s "plugins/${p,,}/README.md" "/usr/share/doc/$name/plugins/${p,,}/README.md"
done
# The manual page has a section for every subcommand plughost lists.
manual=$(zcat /usr/share/man/man1/plughost.1.gz)
subcommands=$(/usr/bin/plughost --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
check "plughost --help lists its subcommands" test -n "$subcommands"
for subcommand in $subcommands; do
  check "man plughost has a section for $subcommand" grep -qxF ".SS \"$subcommand\"" <<<"$manual"
done
check "copyright installed" test -s /usr/share/doc/$name/copyright
# Machine-readable (DEP-5), naming the licence and Debian's copy of its text.
check "copyright is machine-readable" grep -q '^Format: .*copyright-format/1.0/' /usr/share/doc/$name/copyright
check "copyright names GPL-3+" grep -q '^License: GPL-3+$' /usr/share/doc/$name/copyright
check "copyright points at the GPL text" grep -q '/usr/share/common-licenses/GPL-3' /usr/share/doc/$name/copyright

apt-get remove -y -q "$name" >/dev/null
left=()
while IFS= read -r path; do
  [[ $path == /. ]] && continue
  if [[ -e $path && ! -d $path ]]; then left+=("$path"); fi
done <<<"$owned"
check "remove leaves none of the package's files (left: ${left[*]:-none})" test ${#left[@]} -eq 0
apt-get purge -y -q "$name" >/dev/null
check "dpkg has no record of $name after purge" test -z "$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -v not-installed || true)"
check "/usr/share/doc/$name is gone" test ! -e /usr/share/doc/$name
if [[ $vst_dir_existed == no ]]; then check "/usr/lib/vst (made by the package) is gone" test ! -e /usr/lib/vst; fi
check "/usr/lib/vst, /usr/lib/lv2, /usr/lib/clap, /usr/lib/vst3 and dpkg's records as before installing" same "$(snapshot)" "$before"
check "lv2ls lists none of our plug-ins after purge" test -z "$(lv2ls 2>/dev/null | grep '^urn:fernwick-audio:' || true)"
check "/usr/bin/plughost is gone" test ! -e /usr/bin/plughost

echo "package: $passed passed, $failed failed"
((failed == 0))
