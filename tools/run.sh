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
#
# It prints one short line per step; the full output of every step (set-up, build, packing, the
# launcher and the client, the servers) goes to files under build/run/logs/, named at the end.
# The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else one per core.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
root="$PWD/$build/run"
servers="$PWD/tools/testserver"
logs="$root/logs"
rm -rf "$root"
mkdir -p "$root/release" "$root/update" "$root/install" "$root/web/tarvik/loader" "$root/screenshots" "$logs"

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
  python3 "$servers/$1" "${@:2}" <"$root/keepalive" >"$logs/$name.out" 2>"$logs/$name.err" {keepalive}>&- &
  pids+=($!)
  for _ in $(seq 200); do
    grep -q '^PORT ' "$logs/$name.out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/^PORT //p' "$logs/$name.out" | head -n1)
  [ -n "$port" ] || { echo "The $name server did not start; see $logs/$name.err" >&2; exit 1; }
}

# Without a display, one Xvfb serves the launcher and the client it starts.
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  command -v Xvfb >/dev/null || { echo "No display and no Xvfb: cannot show the launcher." >&2; exit 1; }
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$logs/xvfb-display" 2>"$logs/xvfb.err" {keepalive}>&- &
  pids+=($!)
  for _ in $(seq 200); do
    [ -s "$logs/xvfb-display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$logs/xvfb-display")"
  echo "No display: Xvfb on $DISPLAY"
fi

# The release the update server offers: this build's programs and the game data, packed by the
# launcher itself in its maintenance mode "mk".
cp "$build/bin/core" "$build/bin/tarvik" "$root/release/"
cp -r "$build/bin/data" "$root/release/data"
(cd "$root/release" && ./tarvik -mk "$root/update") >"$logs/pack.txt" 2>&1 || failed "Packing the release" "$logs/pack.txt"
echo "$(grep -m1 '^Packed ' "$logs/pack.txt" || echo "Packed the release into $root/update")"

start_server game gameserver.py --serve --ticket "$ticket" --timeout 600 --messages "$logs/game-messages.jsonl"
game_port=$port
start_server auth authserver.py --record "$logs/auth-messages.jsonl" --game-port "$game_port" --ticket "$ticket"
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
echo "Servers up on 127.0.0.1: web host $web_port, update $update_port, authorization $auth_port, game $game_port"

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
  # The launcher's output, and that of the client it starts, which inherits it.
  env TARVIK_FORM_SCRIPT="$root/form-script.txt" ./tarvik -showlog "$@" {keepalive}>&- >"$logs/programs.txt" 2>&1 ||
    echo "tarvik ended with exit code $?; see $logs/programs.txt"
else
  echo "Running the launcher: click UPDATE, then log in"
  ./tarvik "$@" {keepalive}>&- >"$logs/programs.txt" 2>&1 || echo "tarvik ended with exit code $?; see $logs/programs.txt"
fi
updated=$(sed -n 's/^\* files to load: //p' "$root/install/updatelog.txt" 2>/dev/null | head -n1 | tr -d '\r')
if grep -q ' - failed' "$root/install/updatelog.txt" 2>/dev/null; then
  echo "The update failed; see $root/install/updatelog.txt"
elif [ -n "$updated" ]; then
  echo "Updated $updated files of $root/install"
fi
if grep -q '"id": 7' "$logs/auth-messages.jsonl" 2>/dev/null; then
  echo "Logged in at the authorization server"
else
  echo "No login reached the authorization server"
fi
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
  if grep -q "Entered the game server" "$client_log" 2>/dev/null; then
    echo "core entered the game server"
  else
    echo "core has not entered the game server; see $client_log"
  fi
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
if [ "$headless" = 1 ]; then
  echo "Screenshots saved in $shots: $(ls "$shots" | tr '\n' ' ')"
fi
echo "Installation: $root/install ($(find "$root/install" -type f | wc -l) files)"
echo "Logs:"
echo "  set-up and build:        $logs/setup.txt, $logs/build.txt"
echo "  packing (tarvik -mk):    $logs/pack.txt"
echo "  launcher and client:     $logs/programs.txt"
echo "  launcher's update log:   $root/install/updatelog.txt"
echo "  client's log:            $client_log"
echo "  servers:                 $logs/ (*.err; received messages in *-messages.jsonl)"
