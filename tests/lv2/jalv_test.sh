#!/usr/bin/env bash
# The bundle in jalv under a private JACK server on the dummy driver, with a tone from
# jack_metro at the plug-in's input and jack_rec recording its output: the number of different
# sample values in a recording is the quantiser's level count, so it shows which bit depth the
# plug-in ran with.
#   jalv_test.sh console BUNDLE_PARENT OUT_DIR: console jalv takes "bit_depth = 12" on stdin.
#   jalv_test.sh gtk BUNDLE_PARENT OUT_DIR: jalv.gtk3 embeds the editor (captured into
#     OUT_DIR/jalv-editor-*.png) and a drag on its Bits knob moves the port.
# Exits 77 (a skip) when a program is missing, naming its package.
set -euo pipefail
mode="$1" bundles="$2" out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
uri=urn:quillframe:labs.ostrel.quenbury

need() {
  command -v "$1" >/dev/null || { echo "SKIP: $1 not installed (package $2)"; exit 77; }
}
need jackd jackd2
need jack_metro jackd2
need jack_rec jackd2
need python3 python3
if [ "$mode" = gtk ]; then
  need jalv.gtk3 jalv
  need xdotool xdotool
  need xwd x11-apps
  need xwininfo x11-utils
  [ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display (run under scripts/with-xvfb)"; exit 77; }
else
  need jalv jalv
fi

work="$(mktemp -d)"
pids=()
# Ends what this script started, by pid, newest first (the JACK server last); what does not end
# in five seconds is killed.
cleanup() {
  exec 3>&- 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid="${pids[$i]}"
    kill "$pid" 2>/dev/null || continue
    # A JACK server killed outright keeps its slot in the machine's server table.
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

export JACK_NO_AUDIO_RESERVATION=1
export LV2_PATH="$bundles"
export HOME="$work"  # an empty preset folder

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}

# Waits up to ten seconds for a command to succeed.
wait_for() {
  for _ in $(seq 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

step() { echo "$(date +%T.%N | cut -c1-12) $*"; }
# JACK's machine-wide server table has eight slots, and a slot is freed only when a server of
# the same name starts after its holder died: the test servers take their names from one small
# pool (shared with the standalone program's tests), so a slot a killed run left is taken back
# by the next run. A name a live server holds is passed over.
started=""
for attempt in $(seq 3); do
  for slot in 1 2 3 4 5 6 7 8; do
    export JACK_DEFAULT_SERVER="quenbury-test-$slot"
    # A live server under the name would answer in place of ours.
    timeout 2 jack_lsp >/dev/null 2>&1 && continue
    step "starting the JACK server $JACK_DEFAULT_SERVER"
    jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jackd_pid="$!"
    pids+=("$jackd_pid")
    if wait_for timeout 2 jack_lsp && kill -0 "$jackd_pid" 2>/dev/null; then started=yes; break 2; fi
    kill "$jackd_pid" 2>/dev/null || true
    wait "$jackd_pid" 2>/dev/null || true
    unset 'pids[-1]'
  done
  sleep 2
done
[ -n "$started" ] || fail "no JACK server started under any test name (see jackd.log)"

step "starting jalv ($mode)"
mkfifo "$work/commands"
if [ "$mode" = gtk ]; then
  jalv.gtk3 "$uri" <"$work/commands" >"$work/jalv.log" 2>&1 &
else
  stdbuf -oL jalv "$uri" <"$work/commands" >"$work/jalv.log" 2>&1 &
fi
pids+=("$!")
exec 3>"$work/commands"  # keeps jalv's stdin open

client_port() { timeout 2 jack_lsp | grep -x "$1"; }
wait_for client_port Quenbury:in_l || fail "jalv did not start the plug-in"
step "connecting a tone"
jack_metro -n qmetro -b 600 -f 441 -A 0.7 -D 95 -a 1 -d 1 >"$work/metro.log" 2>&1 &
pids+=("$!")
metro_port() { timeout 2 jack_lsp | grep '^qmetro:' | head -n 1; }
wait_for metro_port || fail "jack_metro did not start"
timeout 5 jack_connect "$(metro_port)" Quenbury:in_l
timeout 5 jack_connect "$(metro_port)" Quenbury:in_r

# "LEVELS PEAK" of a second of the plug-in's left output.
record() {
  step "recording a second" >&2
  rm -f "$work/take.wav"
  timeout 20 jack_rec -f "$work/take.wav" -d 1 -b 16 Quenbury:out_l >"$work/rec.log" 2>&1 || fail "jack_rec failed"
  python3 "$here/levels.py" "$work/take.wav"
}

read -r before peak_before <<<"$(record)"
echo "before: $before sample values, peak $peak_before"
[ "$peak_before" -gt 1000 ] || fail "no sound came through the plug-in"

if [ "$mode" = gtk ]; then
  line_of() { timeout 5 xwininfo -root -tree | grep -F '"Quenbury": ()' | head -n 1; }
  wait_for line_of || fail "no editor window appeared"
  editor="$(line_of | awk '{print $1}')"
  info="$(timeout 5 xwininfo -id "$editor")"
  x="$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")"
  y="$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")"
  width="$(awk '/Width:/ {print $2}' <<<"$info")"
  height="$(awk '/Height:/ {print $2}' <<<"$info")"
  echo "editor window $editor at $x,$y, $width x $height"
  [ "$width" = 1290 ] && [ "$height" = 150 ] || fail "the editor is $width x $height, not 1290 x 150"
  sleep 0.5  # a few idle ticks draw it
  capture() {
    timeout 10 xwd -silent -id "$editor" >"$work/editor.xwd"
    python3 "$here/xwd_png.py" "$work/editor.xwd" "$out/jalv-editor-$1.png"
  }
  read -r _ _ colours <<<"$(capture before)"
  [ "$colours" -gt 200 ] || fail "the editor window shows only $colours colours"
  # The Bits knob's centre at zoom 1: a drag up raises the bit depth.
  knob_x=$((x + 650)) knob_y=$((y + 92))
  step "dragging the Bits knob"
  timeout 5 xdotool mousemove "$knob_x" "$knob_y"
  sleep 0.1
  timeout 5 xdotool mousedown 1
  for step in $(seq 1 15); do
    timeout 5 xdotool mousemove "$knob_x" $((knob_y - 8 * step))
    sleep 0.03
  done
  timeout 5 xdotool mouseup 1
  sleep 0.5
  capture after >/dev/null
else
  echo "bit_depth = 12" >&3
  echo "controls" >&3
  wait_for grep -q "bit_depth = 12.000000" "$work/jalv.log" || fail "jalv did not take the port value"
  sleep 0.2
fi

read -r after peak_after <<<"$(record)"
echo "after: $after sample values, peak $peak_after"
# Twelve bits against the default four: many times the sample values (about 1900 against 230).
[ "$after" -gt $((4 * before)) ] || fail "the port's new value did not reach the plug-in ($before, then $after sample values)"
echo "PASS"
