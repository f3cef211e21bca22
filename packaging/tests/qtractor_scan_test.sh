#!/usr/bin/env bash
# qtractor's own plug-in scanner finds the built Quenbury.clap as a host's scan would: two audio
# inputs and outputs, no MIDI, ten parameters, an editor, state and real-time processing.
# Exits 77 (skipped) without qtractor.
set -euo pipefail
plugin="$1"
scanner=""
for candidate in /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan; do
  [ -x "$candidate" ] && scanner="$candidate" && break
done
[ -n "$scanner" ] || { echo "skipped: qtractor's plug-in scanner is not installed (Debian package qtractor)"; exit 77; }
found="$(echo "CLAP:$plugin" | timeout 60 "$scanner")"
echo "$found"
grep -q "^CLAP|Quenbury|2:2|0:0|10:0|GUI,EXT,RT|$plugin|0|" <<<"$found"
