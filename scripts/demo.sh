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
cmake --build "$build" --target korvane korvane-collector-sim
console="$root/$build/app/korvane"
sim="$root/$build/sim/collector/korvane-collector-sim"
case "$build" in /*) console="$build/app/korvane"; sim="$build/sim/collector/korvane-collector-sim" ;; esac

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

# A free loopback port for the simulated collector.
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=""
for p in $(seq 19550 19599); do
  if ! listening "$p"; then port=$p; break; fi
done
if [ -z "$port" ]; then
  echo "demo: no free port between 19550 and 19599 on 127.0.0.1" >&2
  exit 1
fi

collector_name="Demo collector"

# The simulator writes the console's collector table with this collector as its first entry.
rm -f "$KORVANE_DATA_DIR/colarr.dat"
"$sim" --host 127.0.0.1 --port "$port" --state-dir "$profile/collector" --demo --quiet \
  --console-table "$KORVANE_DATA_DIR/colarr.dat" --console-name "$collector_name" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  listening "$port" && [ -f "$KORVANE_DATA_DIR/colarr.dat" ] && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "demo: the simulated collector did not start" >&2
    exit 1
  fi
  sleep 0.1
done

echo "demo: simulated collector on 127.0.0.1 port $port; profile in $profile"
echo "demo: logging on as administrator admin (password admin) to server PROD01"
# Command line: collector display name, administrator, password, server.
"$console" "$collector_name" admin admin PROD01
