#!/usr/bin/env bash
# Runs the console against a simulated collector with demo data, logged on as the demo
# administrator. Everything lives in a private demo profile (its own HOME and XDG folders),
# so the user's own console settings and data are never read or written.
#
#   scripts/demo.sh                 # needs a display
#   xvfb-run -a scripts/demo.sh     # on a machine without one
#
# KORV_BUILD_DIR   build folder (default: build)
# KORV_DEMO_DIR    demo profile (default: <build folder>/demo-profile); delete it to start afresh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "demo: the console is a desktop program; on a machine without a display run it under a" >&2
  echo "demo: virtual X server:" >&2
  echo "" >&2
  echo "    xvfb-run -a scripts/demo.sh" >&2
  exit 2
fi

bash scripts/setup.sh

build=${KORV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_WERROR=ON
cmake --build "$build" --target korvane korvane-collector-sim korvane-nodeagent-sim
console="$root/$build/app/korvane"
sim="$root/$build/sim/collector/korvane-collector-sim"
agentsim="$root/$build/sim/nodeagent/korvane-nodeagent-sim"
case "$build" in /*) console="$build/app/korvane"; sim="$build/sim/collector/korvane-collector-sim"
  agentsim="$build/sim/nodeagent/korvane-nodeagent-sim" ;; esac

profile=${KORV_DEMO_DIR:-$(dirname "$console")/../demo-profile}
mkdir -p "$profile"
profile=$(cd "$profile" && pwd)

# X needs its authority file from the real home once HOME moves.
if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
  export XAUTHORITY="$HOME/.Xauthority"
fi
export HOME="$profile/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export KORVANE_DATA_DIR="$XDG_DATA_HOME/Velmora/KORV_viewer/"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$KORVANE_DATA_DIR"

# A free loopback port for a simulated collector, above the port given.
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
freeport() {
  local p
  for p in $(seq "$1" 19599); do
    if ! listening "$p"; then echo "$p"; return 0; fi
  done
  echo "demo: no free port between $1 and 19599 on 127.0.0.1" >&2
  return 1
}

collector_name="Demo collector"
older_name="Older demo collector"

# Two simulated collectors with the same demo servers: the current one, which answers the
# gadgets of all its servers with one request, and an older one (version 6211), which is asked
# once per gadget. Each writes itself into the console's collector table.
sim_pids=()
trap 'for p in "${sim_pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done' EXIT
rm -f "$KORVANE_DATA_DIR/colarr.dat"
# Both watch the same simulated ISP servers (one database per server in "$profile/isp"), so a
# password changed through one is the password through the other.
startsim() { # slot port name state version
  local log="$profile/collector-$1.log"
  "$sim" --host 127.0.0.1 --port "$2" --state-dir "$4" --isp-dir "$profile/isp" --demo --quiet \
    --version-number "$5" \
    --console-table "$KORVANE_DATA_DIR/colarr.dat" --console-name "$3" --console-slot "$1" >"$log" 2>&1 &
  local pid=$!
  sim_pids+=("$pid")
  # The simulator says it listens once its entry of the table is written.
  for _ in $(seq 1 100); do
    grep -q "listening on" "$log" && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "demo: the simulated collector \"$3\" did not start:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "demo: the simulated collector \"$3\" did not start in time" >&2
  exit 1
}
port=$(freeport 19550)
startsim 0 "$port" "$collector_name" "$profile/collector" 6212
older_port=$(freeport $((port + 1)))
startsim 1 "$older_port" "$older_name" "$profile/collector-older" 6211

# The simulated node agent on 127.0.0.1:1952, where the demo nodes WINAGENT01, LNXAGENT01,
# VEDM01 and DC_EAST point: windows 64 (Access to nodes) and 198 (DSMC and ISP for VE access)
# reach it. Written option files are kept in the profile.
agent_note="the simulated node agent listens on 127.0.0.1 port 1952"
if listening 1952; then
  agent_note="port 1952 is taken on 127.0.0.1: the simulated node agent was not started"
else
  agentlog="$profile/nodeagent.log"
  "$agentsim" --host 127.0.0.1 --port 1952 --state-dir "$profile/nodeagent" --demo >"$agentlog" 2>&1 &
  sim_pids+=("$!")
  for _ in $(seq 1 100); do
    grep -q "listening on" "$agentlog" && break
    sleep 0.1
  done
fi

# A first run shows four gadgets: the processes and the schedule statistics of the current
# server, and the processes and mounts of PROD01 on the older collector. The gadget table is
# 61 records of 156 bytes: 31 little-endian Int32 (server slot, collector, type), then 32
# Booleans (0 in use; 16..30 set as the console writes them).
gadgets="$KORVANE_DATA_DIR/gadgetarr.dat"
zeros=""
for ((i = 3; i <= 30; i++)); do zeros+='\x00\x00\x00\x00'; done
flags=""
for ((i = 1; i <= 15; i++)); do flags+='\x00'; done
for ((i = 16; i <= 30; i++)); do flags+='\x01'; done
flags+='\x00'
gadget() { # server collector type inuse
  local rec="" v n
  for n in "$1" "$2" "$3"; do
    v=$((n & 0xFFFFFFFF))
    printf -v rec '%s\\x%02x\\x%02x\\x%02x\\x%02x' "$rec" $((v & 255)) $(((v >> 8) & 255)) \
      $(((v >> 16) & 255)) $(((v >> 24) & 255))
  done
  printf "$rec$zeros\\x0$4$flags"
}
if [ ! -f "$gadgets" ]; then
  {
    gadget -1 -1 2 1
    gadget -1 -1 0 1
    gadget 0 1 2 1
    gadget 0 1 3 1
    for ((i = 5; i <= 61; i++)); do gadget 0 0 0 0; done
  } > "$gadgets"
fi

echo "demo: simulated collectors on 127.0.0.1: \"$collector_name\" (version 6212) port $port," \
  "\"$older_name\" (version 6211) port $older_port; profile in $profile"
echo "demo: $agent_note"
echo "demo: logging on as administrator admin (password admin) to server PROD01"
# Command line: collector display name, administrator, password, server.
"$console" "$collector_name" admin admin PROD01
