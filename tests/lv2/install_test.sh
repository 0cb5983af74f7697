#!/bin/sh
# cmake --install puts the LV2 bundle where LV2 hosts look (under DESTDIR, into the test's own
# folder), and an LV2 host finds the installed plug-in and its presets there.
# Usage: install_test.sh CMAKE BUILD_DIR LV2_INSTALL_DIR WORK_DIR URI
set -eu
cmake=$1
build=$2
dest=$3
work=$4
uri=$5

rm -rf "$work"
mkdir -p "$work"
DESTDIR="$work/root" "$cmake" --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
bundle="$work/root$dest/Korvessa.lv2"
for f in manifest.ttl Korvessa.ttl x86_64-linux/Korvessa.so Resources/kest.uidesc presets/KT_Solo.ttl; do
  [ -e "$bundle/$f" ] || { echo "the install put no $f in $bundle"; exit 1; }
done
LV2_PATH="$work/root$dest:/usr/lib/lv2" lv2info "$uri" >"$work/lv2info.txt" 2>&1 ||
  { cat "$work/lv2info.txt"; exit 1; }
grep -q "Bundle: *file://$work/root$dest/Korvessa.lv2/" "$work/lv2info.txt" &&
  grep -q "High Gain Init" "$work/lv2info.txt" || { cat "$work/lv2info.txt"; exit 1; }
echo "installed in $dest and found there"
