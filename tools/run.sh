#!/usr/bin/env bash
# Sets up a fresh machine, builds the programs and does the launcher's whole job on this machine:
# starts the local web host, update, authorization and world game servers on loopback ports, packs
# an update from the build with the launcher's maintenance mode "mk", and runs `tarvik` on a fresh
# installation, which updates it, logs in and starts `core`; `core` shows the loader and the intro
# screens and opens the lobby with the world server's players, games and areas.
#
# At a display, click UPDATE, then type any login and a password of 6 or more characters and click
# ENTER GAME; close the client's window to end the run. Without a display the run is
# tools/play.sh's scripted road under Xvfb: the launcher follows its form script (login "newbie"),
# `core` its step script (CORE_STEP_SCRIPT, passed through `tarvik`), saving the loader, the intros
# and the lobby under build/run/screenshots/, and quits by itself in the lobby. The scripted road
# logs in as a new account ("newbie"): team creation comes first (make-team.png,
# make-team-third.png), and from the lobby the client opens the options, the credits, the world map
# and a player's information ("/whois" in the chat), saving each (options.png, credits.png,
# world-map.png, player-info.png).
# On the way it says "!trade" in the lobby, accepts the world's trade partner's invitation, trades
# one item and returns to the lobby (e2e-trade-open.png, e2e-trade-done.png). Then it plays the same
# short battle as the end-to-end test, through its result screen back to the lobby, with a shot of
# each stage; it reaches the battle through a pre-game room: it creates a game in the lobby, waits
# until the world's scripted players are ready (pregame-room.png) and starts it. At a display the
# world keeps rooms as well, the chat line "!battle" still starts the battle at once, and "!trade"
# brings the trade partner's invitation.
#
# It prints one short line per step; the full output of every step (set-up, build, packing, the
# launcher and the client, the servers) goes to files under build/run/, named at the end.
# The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else one per core.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
root="$PWD/$build/run"
logs="$root/logs"
rm -rf "$root"
mkdir -p "$logs"

# A step that fails says so in one line, names its log and shows the log's end.
failed() {
  echo "$1 failed; its log: $2" >&2
  tail -n 20 "$2" >&2 || true
  exit 1
}

bash tools/setup.sh >"$logs/setup.txt" 2>&1 || failed "Setting up the machine" "$logs/setup.txt"
echo "Set up: every package the project needs is installed"

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
{
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_TESTS=OFF -DTARVIK_BENCH=OFF &&
    cmake --build "$build" -j "$jobs"
} >"$logs/build.txt" 2>&1 || failed "The build" "$logs/build.txt"
echo "Built core and tarvik with $jobs jobs in $build/bin"
# The road from the launcher to the lobby; scripted without a display, by hand at one.
mode=(--interactive)
[ -z "${DISPLAY:-}" ] && mode=(--new-login --overlays)
# The world's trade partner answers "!trade" in the lobby's chat, at a display as on the scripted road.
mode+=(--room --trade)
bash tools/play.sh "${mode[@]}" --battle --shots "$root/screenshots" "$build/bin" "$root" "$@"
echo "Set-up and build logs: $logs/setup.txt, $logs/build.txt"
