#!/usr/bin/env bash
# The Debian package made from the build folder: every file it must hold is in it, the control
# file names the dependencies dpkg-shlibdeps found, and lintian (which scripts/package runs)
# reports no error. Exits 77 (skipped) without dpkg-deb or lintian.
set -euo pipefail
root="$1"
build="$2"
for program in dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$program" >/dev/null || { echo "skipped: $program is not installed (Debian packages dpkg-dev, lintian)"; exit 77; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
PACKAGE_SKIP_BUILD=1 PACKAGE_BUILD_DIR="$build" "$root/scripts/package" "$out" >"$out/log" 2>&1 || {
  cat "$out/log"; echo "FAIL: scripts/package failed"; exit 1; }
deb="$(ls "$out"/quenbury_*_*.deb)"
listing="$(dpkg-deb -c "$deb" | awk '{print $6}')"
failed=0
for path in ./usr/lib/clap/Quenbury.clap ./usr/bin/quenbury ./usr/bin/quenbury-render \
    ./usr/share/applications/quenbury.desktop ./usr/share/man/man1/quenbury.1.gz \
    ./usr/share/man/man1/quenbury-render.1.gz ./usr/share/doc/quenbury/copyright \
    ./usr/share/icons/hicolor/16x16/apps/quenbury.png ./usr/share/icons/hicolor/256x256/apps/quenbury.png; do
  grep -qx -- "$path" <<<"$listing" || { echo "FAIL: the package lacks $path"; failed=1; }
done
if [ -d "$build/lv2/quenbury.lv2" ]; then
  grep -q '^./usr/lib/lv2/quenbury.lv2/' <<<"$listing" || { echo "FAIL: the package lacks the LV2 bundle"; failed=1; }
fi
dpkg-deb -f "$deb" Depends | grep -q 'libjack' || { echo "FAIL: Depends names no JACK library"; failed=1; }
# Read whole before searching: grep -q stops at the first match, and under pipefail the tar it
# leaves writing into a closed pipe would fail the check.
copyright="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quenbury/copyright)"
grep -q 'SIL OPEN FONT LICENSE Version 1.1' <<<"$copyright" ||
  { echo "FAIL: the copyright lacks the font's licence"; failed=1; }
[ "$failed" -eq 0 ] && echo "package: $(wc -l <<<"$listing") entries, lintian clean"
exit "$failed"
