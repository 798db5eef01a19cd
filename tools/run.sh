#!/usr/bin/env bash
# Sets up a fresh machine, builds the programs and does the launcher's whole job on this machine:
# starts the local web host, update, authorization and game servers on loopback ports, packs an
# update from the build with the launcher's maintenance mode "mk", and runs `tarvik` on a fresh
# installation, which updates it, logs in and starts `core`; `core` opens its window and enters the
# game server with the ticket.
#
# At a display, click UPDATE, then type any login and a password of 6 or more characters and click
# ENTER GAME; close the client's window to end the run. Without a display the run uses Xvfb and
# drives the window with a form script (login "tester"), saving a screenshot of each step under
# build/run/screenshots/, and ends the client once it has entered the game server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build=build
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_TESTS=OFF -DTARVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

root="$PWD/$build/run"
servers="$PWD/tools/testserver"
rm -rf "$root"
mkdir -p "$root/release" "$root/update" "$root/install" "$root/web/tarvik/loader" "$root/screenshots" "$root/logs"
# The client keeps its files (log.txt, config.xml, user.cfg) in the user's configuration folder:
# for this run, one of its own.
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/share"
client_log="$XDG_CONFIG_HOME/Pellam/Tarvik client/log.txt"
# The ticket the authorization server hands out and the game server takes.
ticket=01234567-89AB-CDEF-0123-456789ABCDEF

# The servers read their standard input until it closes: a FIFO that only this script holds open
# for writing, so that they end with it (and are stopped by their ids on the way out). Each prints
# "PORT <n>" first; start_server leaves it in $port.
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
mkfifo "$root/keepalive"
exec {keepalive}<>"$root/keepalive"
start_server() {
  local name=$1
  shift
  python3 "$servers/$1" "${@:2}" <"$root/keepalive" >"$root/logs/$name.out" 2>"$root/logs/$name.err" {keepalive}>&- &
  pids+=($!)
  for _ in $(seq 200); do
    grep -q '^PORT ' "$root/logs/$name.out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/^PORT //p' "$root/logs/$name.out" | head -n1)
  [ -n "$port" ] || { echo "The $name server did not start; see $root/logs/$name.err" >&2; exit 1; }
}

# Without a display, one Xvfb serves the launcher and the client it starts.
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  command -v Xvfb >/dev/null || { echo "No display and no Xvfb: cannot show the launcher." >&2; exit 1; }
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$root/logs/xvfb-display" 2>"$root/logs/xvfb.err" {keepalive}>&- &
  pids+=($!)
  for _ in $(seq 200); do
    [ -s "$root/logs/xvfb-display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$root/logs/xvfb-display")"
  echo "No display: using Xvfb on $DISPLAY"
fi

# The release the update server offers: this build's programs and the game data, packed by the
# launcher itself in its maintenance mode "mk".
cp "$build/bin/core" "$build/bin/tarvik" "$root/release/"
cp -r "$build/bin/data" "$root/release/data"
(cd "$root/release" && ./tarvik -mk "$root/update") >"$root/logs/pack.txt" 2>&1
echo "Packed the release: $(ls "$root/update" | wc -l) entries in $root/update"

start_server game gameserver.py --serve --ticket "$ticket" --timeout 600 --messages "$root/logs/game-messages.jsonl"
game_port=$port
start_server auth authserver.py --record "$root/logs/auth-messages.jsonl" --game-port "$game_port" --ticket "$ticket"
auth_port=$port
start_server update updateserver.py --root "$root/update"
update_port=$port
cat >"$root/web/tarvik/loader/index.html" <<HTML
<html><body>
<h2>Tarvik</h2>
<p>This is the local stand-in of the game's web host.</p>
<p>Update server: port $update_port. Authorization server: port $auth_port. Game server: port $game_port.</p>
<p>Click <b>UPDATE</b>, then log in with any name and a password of at least 6 characters.</p>
</body></html>
HTML
printf 'http://127.0.0.1:%s/update/\r\n' "$update_port" >"$root/web/tarvik/updateserverip.txt"
printf '127.0.0.1\r\n%s\r\n' "$auth_port" >"$root/web/tarvik/authserverip.txt"
start_server web webhost.py --root "$root/web"
web_port=$port
echo "Servers on 127.0.0.1: web host $web_port, update $update_port, authorization $auth_port, game $game_port"

# A fresh installation: the launcher alone, pointed at the local web host.
cp "$build/bin/tarvik" "$root/install/"
printf 'webhost=http://127.0.0.1:%s\n' "$web_port" >"$root/install/tarvik.cfg"

cd "$root/install"
if [ "$headless" = 1 ]; then
  shots="$root/screenshots"
  cat >"$root/form-script.txt" <<SCRIPT
wait update
shot $shots/1-update-offered.png
click update
wait login
shot $shots/2-updated-login-panel.png
login tester secret1
shot $shots/3-login-typed.png
click enter
SCRIPT
  echo "Running the launcher, driven by $root/form-script.txt"
  env TARVIK_FORM_SCRIPT="$root/form-script.txt" ./tarvik -showlog "$@" {keepalive}>&- || echo "tarvik ended with exit code $?"
  echo "Screenshots: $(ls "$shots" | tr '\n' ' ')"
else
  ./tarvik "$@" {keepalive}>&- || echo "tarvik ended with exit code $?"
fi

echo "--- updatelog.txt"
cat "$root/install/updatelog.txt" 2>/dev/null || true
echo "--- messages received by the authorization server"
cat "$root/logs/auth-messages.jsonl" 2>/dev/null || true
# The launcher has handed over to the client. The client's single-instance block names its process
# (a 32-byte file: window id, then process id, both little-endian).
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "${XDG_RUNTIME_DIR:0:1}" = / ]; then
  client_block="$XDG_RUNTIME_DIR/TarvikCore"
else
  client_block="${TMPDIR:-/tmp}/TarvikCore-$(id -u)"
fi
# Only a process running this installation's client counts (the file outlives its owner).
client_pid=
for _ in $(seq 100); do
  if [ -s "$client_block" ]; then
    pid=$(od -An -tu4 -j4 -N4 "$client_block" | tr -d ' ')
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/install/core" ]; then
      client_pid=$pid
      break
    fi
  fi
  sleep 0.1
done
if [ -n "$client_pid" ]; then
  for _ in $(seq 100); do
    grep -q "Entered the game server" "$client_log" 2>/dev/null && break
    sleep 0.1
  done
  if [ "$headless" = 1 ]; then
    # The window closes as at a click on its close box: the client logs out and ends.
    kill -TERM "$client_pid" 2>/dev/null || true
  else
    echo "core is running (process $client_pid); close its window to end the run."
  fi
  while kill -0 "$client_pid" 2>/dev/null; do sleep 0.2; done
else
  echo "core did not start or has already ended; see $client_log"
fi
echo "--- the client's log ($client_log)"
cat "$client_log" 2>/dev/null || true
echo "--- the game server"
cat "$root/logs/game.err" 2>/dev/null || true
echo "Installation: $root/install ($(find "$root/install" -type f | wc -l) files)"
