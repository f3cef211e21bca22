#!/usr/bin/env bash
# The bundle in an Ardour session, through Ardour's headless Lua session tool on its dummy
# backend: a track gets the plug-in, Bit Depth is set to 6.5, the session is saved, closed and
# loaded again; the plug-in's own saved state (the blob in the session's plugins/ folder) must
# hold the value both times, and Ardour the port's.
#   ardour_test.sh BUNDLE_PARENT
# Exits 77 (a skip) without ardour7-lua (package ardour).
set -euo pipefail
bundles="$1"
command -v ardour7-lua >/dev/null || { echo "SKIP: ardour7-lua not installed (package ardour)"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" LV2_PATH="$bundles:/usr/lib/lv2"
session="$work/session"

cat >"$work/create.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session("$session", "lv2check", 48000), "no session")
local track = Session:new_audio_track(2, 2, nil, 1, "Crush", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "urn:quillframe:labs.ostrel.quenbury", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour did not find the plug-in")
assert(track:add_processor_by_index(plugin, 0, nil, true), "the plug-in was not added")
assert(ARDOUR.LuaAPI.set_processor_param(plugin, 3, 6.5), "Bit Depth was not set")
ARDOUR.LuaAPI.usleep(1000000)  -- the dummy backend runs the plug-in a while
Session:save_state("", false, false, false, false, false)
close_session()
print("created")
LUA
cat >"$work/reload.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$session", "lv2check"), "the session did not load")
local plugin = Session:route_by_name("Crush"):nth_plugin(0)
assert(not plugin:isnil(), "the plug-in is gone")
print("reloaded " .. plugin:display_name() .. ", bit depth " .. ARDOUR.LuaAPI.get_processor_param(plugin, 3, true))
ARDOUR.LuaAPI.usleep(1000000)
Session:save_state("", false, false, false, false, false)
close_session()
LUA

blob_bit_depth() {
  local state
  state="$(find "$session/plugins" -name state.ttl | head -n 1)"
  [ -n "$state" ] || { echo "none"; return; }
  python3 - "$state" <<'PY'
import base64, re, struct, sys
text = open(sys.argv[1]).read()
blob = base64.b64decode(re.search(r'"""(.*?)"""', text, re.S).group(1).replace("\n", ""))
assert blob[:4] == b"QLFM", "not our state"
count = struct.unpack_from("<I", blob, 8)[0]
values = dict(struct.unpack_from("<If", blob, 12 + 8 * i) for i in range(count))
print(values[4])
PY
}

timeout 120 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1 || { cat "$work/create.log"; echo "FAIL: creating the session"; exit 1; }
saved="$(blob_bit_depth)"
echo "saved state: bit depth $saved"
timeout 120 ardour7-lua "$work/reload.lua" >"$work/reload.log" 2>&1 || { cat "$work/reload.log"; echo "FAIL: reloading the session"; exit 1; }
grep -F "reloaded Quenbury, bit depth 6.5" "$work/reload.log" || { cat "$work/reload.log"; echo "FAIL: the port lost its value"; exit 1; }
resaved="$(blob_bit_depth)"
echo "state saved after the reload: bit depth $resaved"
[ "$saved" = 6.5 ] && [ "$resaved" = 6.5 ] || { echo "FAIL: the plug-in's state holds $saved, then $resaved"; exit 1; }
echo PASS
