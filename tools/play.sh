#!/usr/bin/env bash
# The whole road from the launcher to the lobby: starts the local web host, update, authorization
# and world game servers on loopback ports, packs an update from a build with the launcher's
# maintenance mode "mk", and runs `tarvik` on a fresh installation, which updates it, logs in and
# starts `core`; `core` shows the loader and the intro screens and reaches the lobby from the world
# server's answers.
#
#   tools/play.sh [--interactive] [--new-login] [--overlays] [--battle | --battle-check N] [--room]
#                 [--trade] [--shots DIR] BIN ROOT [tarvik arguments...]
#   tools/play.sh --help
#
# Without --interactive nobody takes part: `tarvik` follows its form script (update, login
# "tester") and `core` inherits the step script CORE_STEP_SCRIPT, which saves a shot of the loader,
# each intro and the lobby and quits the client there. With --interactive a person clicks and
# closes the client's window. Without a display (DISPLAY unset) it runs under an Xvfb of its own.
#
# With --battle the world starts a battle on a chat cue the client types in the lobby and plays it
# to a win: the client selects its second unit, steps beside a door of the generated map and opens
# it, shoots the nearer enemy dead, lays a trap from the toolbar, opens the exchange of the chest
# it stands on and closes it (215), and ends the turn with E and
# "yesbutton"; the world plays the enemy's turn (a walk, a shot at an own unit, the other enemy
# killed by the trap) and the battle's end; the client waits for the finish screen to count to its
# end, clicks "okbutton" and stands in the lobby again (shots e2e-battle-start.png, the selected
# unit's inventory e2e-battle-inventory.png, e2e-battle-mid.png after the shot, the chest's
# exchange e2e-battle-chest.png, e2e-battle-finish.png with the counting done). The world checks
# every request's fields; "game.txt" must hold the battle, "log.txt" take lines again after it, no
# error box may have come up, and the player's selection (15) may come only after "okbutton".
# With --battle-check N as well, the world sends the wrong map check value N: the client shows its
# error box once, the script clicks its button, and the client ends and starts the launcher again,
# which a stand-in `tarvik` put into the installation records (shot e2e-battle-error.png).
# With --room as well (not with --battle-check) the battle comes through a pre-game room instead of
# the chat cue: the client creates a game on the lobby's new-game page (101), lowers the turn time
# in the room while the world's scripted players join (the change goes out 800 quiet ms later,
# 105), waits until they are all ready (shot pregame-room.png) and starts the battle (110); the
# world must have taken the lowered turn time.
# Every road but the error box's ends with the squad's storage opened over the lobby and closed
# unchanged (shot unit-storage.png).
#
# Unless it stops at the error box, the client then opens the skills screen from the squad page
# ("skillsbtn") and its perk picker, takes the first perk offered, confirms, and waits for the
# world's unit update (shots unit-perc.png, unit-perc-add.png, unit-perc-taken.png); the world must
# receive that update (20); last it opens the shop, carts an item and a look, buys them at the
# checkout and comes back to the lobby (shop.png, shop-looks.png, shop-abilities.png, checkout.png,
# lobby-after-shop.png; the world must receive 21, 22 and 51).
#
# With --new-login the launcher logs in as "newbie", an account without a team: the client shows team
# creation (shots make-team.png, make-team-third.png), changes the first unit's hair colour, accepts
# three units with the offered names, and the world checks the new team (13) before it offers the
# player whose selection opens the lobby.
#
# With --overlays the client opens, from the lobby, the options (shot options.png), the credits from
# there (credits.png), the world map from the location page (world-map.png) and, by typing
# "/whois player001" in the chat, that player's information (player-info.png), closing each again.
#
# BIN holds `core`, `tarvik` and the generated `data`. ROOT gets the release, the update, the
# installation and the logs (ROOT/logs), each laid anew; the shots (launcher-1-update-offered.png,
# launcher-2-login.png, loader.png, intro-1.png, intro-2.png, lobby.png, its squad page
# lobby-squad.png and the squad's storage unit-storage.png) go to DIR, by default
# ROOT/screenshots. It prints one short line per step. Scripted, it ends with status 0 only when
# `core` ran its script to the end, the shots exist, no sanitizer spoke, and the world server found
# what it received in order (ticket, player selection, logout).
#
# With --trade the client says "!trade" in the lobby and the world's player "Carla" invites it to
# trade: the client accepts, moves its storage's first item into its offer, presses trade, agrees,
# and closes the trade screen, which the world answers with the lobby (shots e2e-trade-open.png,
# e2e-trade-done.png). With --interactive as well, the world's "Carla" invites whoever says "!trade"
# at the display.
# Used by the end-to-end CTest and by tools/run.sh.
set -euo pipefail

shots=
# Every wait of the road is for an event (a line in a log, a screen, a port, an exit); these limits
# only end a run that is stuck, so they lie far above what the slowest busy machine needs. A single
# wait (a step of the launcher's or the client's script, a server's start, the world's last reads)
# may take PATIENCE seconds; the client's whole script RUN_LIMIT seconds. The end-to-end CTests'
# own limit lies above both.
patience=600
run_limit=1500
interactive=0
battle=0
battle_check=
new_login=0
overlays=0
player=tester
trade=0
room=0
usage() {
  cat <<USAGE
usage: $0 [OPTION...] BIN ROOT [TARVIK-ARGUMENT...]

Starts the stand-in web host, update, authorization and world servers on loopback ports, packs an
update from BIN with the launcher's "mk", and runs \`tarvik\` on a fresh installation in ROOT, which
updates it, logs in and starts \`core\`. Scripted unless --interactive; without a display under an
Xvfb of its own.

  BIN                  the folder of the built \`core\`, \`tarvik\` and the generated \`data\`
  ROOT                 the folder of the run, laid anew: the release, the update, the installation,
                       the logs (ROOT/logs) and, unless --shots says otherwise, the shots
                       (ROOT/screenshots)
  TARVIK-ARGUMENT      passed on to \`tarvik\` (for example -showlog)

  --interactive        a person takes part: clicks through the launcher and closes the client's
                       window; the options below then only set up the world's side
  --new-login          log in as "newbie", an account without a team: the client creates its team
  --overlays           open and close the options, credits, world map and a player's information
  --battle             the chat cue "!battle" starts a battle, played to a win
  --battle-check N     as --battle, but the world sends the wrong map check value N: the client
                       shows its error box and starts the launcher again
  --room               with --battle: the battle comes through a pre-game room with scripted players
  --trade              the world's player "Carla" invites whoever says "!trade" in the lobby; the
                       client trades one item with her
  --shots DIR          the folder of the shots (default ROOT/screenshots)
  -h, --help           this text
USAGE
}
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --shots) [ $# -ge 2 ] || { usage >&2; exit 2; }; shots=$2; shift 2 ;;
    --battle) battle=1; shift ;;
    --battle-check) [ $# -ge 2 ] || { usage >&2; exit 2; }; battle=1; battle_check=$2; shift 2 ;;
    --new-login) new_login=1; player=newbie; shift ;;
    --overlays) overlays=1; shift ;;
    --trade) trade=1; shift ;;
    --room) room=1; shift ;;
    --interactive) interactive=1; shift ;;
    --) shift; break ;;
    -*) echo "$0: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { usage >&2; exit 2; }
bin=$(cd "$1" && pwd)
mkdir -p "$2"
root=$(cd "$2" && pwd)
shift 2
servers="$(cd "$(dirname "$0")" && pwd)/testserver"
logs="$root/logs"
# A run killed before its end (a test's time-out) leaves its programs running and its folders
# behind, and the next run must meet neither: the programs it noted in ROOT/pids that still run
# from ROOT end, and every folder and file of ROOT is laid anew, but the shots' folder and the
# logs of others in ROOT/logs (tools/run.sh keeps its set-up and build logs there).
from_root() {
  local exe
  exe=$(readlink "/proc/$1/exe" 2>/dev/null) || return 1
  [ "${exe#"$root"/}" != "$exe" ] && return 0
  tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | grep -q -F "$root/" && return 0
  # Xvfb names none of ROOT's files, but writes into two of them.
  for fd in /proc/"$1"/fd/*; do
    case $(readlink "$fd" 2>/dev/null) in "$root"/*) return 0 ;; esac
  done
  return 1
}
if [ -f "$root/pids" ]; then
  while read -r pid; do
    case $pid in '' | *[!0-9]*) continue ;; esac
    if from_root "$pid"; then kill "$pid" 2>/dev/null || true; fi
  done <"$root/pids"
fi
for entry in "$root"/* "$root"/.[!.]*; do
  [ -e "$entry" ] || continue
  case ${entry##*/} in
    release | update | install | web | runtime | config | share | cache | logs | screenshots | form-script.txt | \
      core-steps.txt | keepalive | pids) ;;
    *) echo "FAILED: $root holds ${entry##*/}, which is none of this script's: not laid anew" >&2; exit 1 ;;
  esac
done
find "$root" -mindepth 1 -maxdepth 1 ! -name screenshots ! -name logs -exec rm -rf {} +
mkdir -p "$logs"
for log in pack.txt programs.txt xvfb-display xvfb.err game.out game.err auth.out auth.err update.out update.err \
           web.out web.err game-messages.jsonl auth-messages.jsonl; do
  rm -f "$logs/$log"
done
shots=${shots:-$root/screenshots}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
rm -f "$shots"/launcher-*.png "$shots"/loader.png "$shots"/intro-*.png "$shots"/lobby*.png "$shots"/e2e-battle-*.png
rm -f "$shots"/unit-perc*.png
rm -f "$shots"/make-team*.png
rm -f "$shots"/options.png "$shots"/credits.png "$shots"/world-map.png "$shots"/player-info.png
rm -f "$shots"/shop*.png "$shots"/checkout.png
rm -f "$shots"/e2e-trade-*.png
rm -f "$shots"/pregame-room.png
rm -f "$shots"/unit-storage.png
mkdir -p "$root/release" "$root/update" "$root/install" "$root/web/tarvik/loader" "$shots" "$logs" \
         "$root/runtime"
chmod 700 "$root/runtime"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The programs keep their files (log.txt, config.xml, user.cfg, the single-instance blocks) in
# folders of this run alone.
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/share" XDG_CACHE_HOME="$root/cache" \
       XDG_RUNTIME_DIR="$root/runtime"
client_log="$XDG_CONFIG_HOME/Pellam/Tarvik client/log.txt"
client_block="$XDG_RUNTIME_DIR/TarvikCore"
ticket=01234567-89AB-CDEF-0123-456789ABCDEF

# The servers read their standard input until it closes: a FIFO that only this script holds open
# for writing. Each prints "PORT <n>" first; start_server leaves it in $port.
pids=()
client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
# Ended from outside (a test's time-out), it ends its programs too.
trap 'exit 1' INT TERM
mkfifo "$root/keepalive"
exec {keepalive}<>"$root/keepalive"
start_server() {
  local name=$1
  shift
  python3 "$servers/$1" "${@:2}" <"$root/keepalive" >"$logs/$name.out" 2>"$logs/$name.err" {keepalive}>&- &
  pids+=($!)
  echo $! >>"$root/pids"
  eval "${name}_pid=$!"
  for _ in $(seq $((patience * 20))); do
    grep -q '^PORT ' "$logs/$name.out" 2>/dev/null && break
    kill -0 "$!" 2>/dev/null || break
    sleep 0.05
  done
  port=$(sed -n 's/^PORT //p' "$logs/$name.out" | head -n1)
  [ -n "$port" ] || fail "the $name server did not start; see $logs/$name.err"
}

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || fail "no display and no Xvfb"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$logs/xvfb-display" 2>"$logs/xvfb.err" {keepalive}>&- &
  pids+=($!)
  echo $! >>"$root/pids"
  for _ in $(seq $((patience * 20))); do
    [ -s "$logs/xvfb-display" ] && break
    kill -0 "$!" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$logs/xvfb-display" ] || fail "Xvfb did not start; see $logs/xvfb.err"
  export DISPLAY=":$(head -n1 "$logs/xvfb-display")"
  echo "No display: Xvfb on $DISPLAY"
fi

# The release the update server offers, packed by the launcher itself.
cp "$bin/core" "$bin/tarvik" "$root/release/"
cp -r "$bin/data" "$root/release/data"
(cd "$root/release" && ./tarvik -mk "$root/update") >"$logs/pack.txt" 2>&1 || fail "packing the release; see $logs/pack.txt"
echo "$(grep -m1 '^Packed ' "$logs/pack.txt" || echo "Packed the release into $root/update")"

# The world: a dozen players online besides "tester", a few open games, a greeting in the chat.
# The ids the world must receive, in the order the client's steps send them.
expected_ids=17
if [ "$new_login" = 1 ]; then expected_ids+=,13; fi
expected_ids+=,15
battle_options=()
overlay_options=()
# The chat lines the road says, in its order (the world checks each 54 against the next of these).
chat_fields=()
if [ "$overlays" = 1 ]; then
  # The "/whois" line goes to the world; at level 6 the second world is open, so the location
  # page's world button is.
  expected_ids+=,54
  overlay_options=(--player-level 6)
  chat_fields+=(--expect-fields '54:{"receiver":"","text":"/whois player001"}')
fi
if [ -n "$battle_check" ]; then
  # The client ends at its error box, logging out on its way.
  expected_ids+=,54
  battle_options=(--battle-cue '!battle' --battle-check "$battle_check" --keepalive-ms 1000)
  chat_fields+=(--expect-fields '54:{"receiver":"","text":"!battle"}')
elif [ "$battle" = 1 ]; then
  # The battle's road, request by request, with what each must hold: the cue, the second unit
  # (102) stepping to (28, 40), the door at (28, 39), the shot with the carbine (1101) at the enemy
  # on (24, 40), the snare the unit carries (1024), the world's chest (9500) under the unit opened
  # and its exchange closed unchanged; after the battle the same player again.
  expected_ids+=,54,208,213,219,222,214,215,212,15
  chat_fields+=(--expect-fields '54:{"receiver":"","text":"!battle"}')
  chest='{"owner":9500,"capacity":8,"items":[{"id":9501,"proto":1301,"count":30,"attrition":0},'
  chest+='{"id":9502,"proto":1201,"count":3,"attrition":0}]}'
  battle_options=(--battle-cue '!battle' --battle-prototypes "$bin/data/prototype" --keepalive-ms 1000
                  --expect-fields '208:{"unit":102,"cell":[28,40]}'
                  --expect-fields '213:{"unit":102,"cell":[28,39]}'
                  --expect-fields '219:{"unit":102,"cell":[24,40],"value":1101}'
                  --expect-fields '222:{"unit":102,"id":1024}'
                  --expect-fields '214:{"unit":102,"object":9500}'
                  --expect-fields "215:{\"unit\":102,\"container\":$chest}"
                  --expect-fields '15:{"player":100}' --expect-fields '15:{"player":100}')
fi
trade_options=()
if [ "$trade" = 1 ] && [ -z "$battle_check" ]; then
  # The cue, the acceptance, the offer, the deal and the way back.
  expected_ids+=,54,77,85,82,83,80
  trade_options=(--trade-partner Carla)
  chat_fields+=(--expect-fields '54:{"receiver":"","text":"!trade"}')
fi
# The road (after the battle, if any) opens the skills screens, which send one unit update (a perk
# taken by the first unit), and ends in the shop: it is opened from the lobby, an item and a look
# are bought at the checkout, and the way back leads to the lobby.
shop_options=()
if [ -z "$battle_check" ]; then
  expected_ids+=,20,21,22,51
  shop_options=(--shop standard)
fi
expected_ids+=,18
# Through a room: the world keeps rooms and their start begins the battle; the client does not say
# the cue (101, 105 and 110 in place of its 54, which the chat no longer expects).
if [ "$room" = 1 ] && [ "$battle" = 1 ] && [ -z "$battle_check" ]; then
  expected_ids=${expected_ids/,54,208,/,101,105,110,208,}
  kept=()
  for ((i = 0; i < ${#chat_fields[@]}; i += 2)); do
    [[ ${chat_fields[i + 1]} == *'"!battle"'* ]] || kept+=("${chat_fields[i]}" "${chat_fields[i + 1]}")
  done
  chat_fields=("${kept[@]}")
  battle_options+=(--room)
fi
start_server game gameserver.py --world --ticket "$ticket" --player "$player" --players 12 --games 6 \
  --greeting "Welcome to the test world" "${battle_options[@]}" "${overlay_options[@]}" "${shop_options[@]}" "${trade_options[@]}" \
  "${chat_fields[@]}" \
  --expect-ids "$expected_ids" --timeout "$patience" --messages "$logs/game-messages.jsonl"
game_port=$port
start_server auth authserver.py --record "$logs/auth-messages.jsonl" --game-port "$game_port" --ticket "$ticket"
auth_port=$port
start_server update updateserver.py --root "$root/update"
update_port=$port
cat >"$root/web/tarvik/loader/index.html" <<HTML
<html><body><h2>Tarvik</h2><p>The local stand-in of the game's web host.</p></body></html>
HTML
printf 'http://127.0.0.1:%s/update/\r\n' "$update_port" >"$root/web/tarvik/updateserverip.txt"
printf '127.0.0.1\r\n%s\r\n' "$auth_port" >"$root/web/tarvik/authserverip.txt"
start_server web webhost.py --root "$root/web"
web_port=$port
echo "Servers up on 127.0.0.1: web host $web_port, update $update_port, authorization $auth_port, world $game_port"

# A fresh installation: the launcher alone, pointed at the local web host.
cp "$bin/tarvik" "$root/install/"
printf 'webhost=http://127.0.0.1:%s\n' "$web_port" >"$root/install/tarvik.cfg"

cat >"$root/form-script.txt" <<SCRIPT
timeout $patience
wait update
shot $shots/launcher-1-update-offered.png
click update
wait login
shot $shots/launcher-2-login.png
login $player secret1
click enter
SCRIPT

# The room's steps: a new game from the lobby, a turn time lowered while the scripted players come
# (the second record of the room is the first of them), their "ready" line in the room's chat,
# then the start, which waits while the button is greyed.
room_steps() {
  echo "click creategamebutton"
  echo "frames 3"
  echo "click gamenameeditbox"
  echo "type Dunes"
  echo "click newgamebutton"
  echo "wait-log ----- Command: 103,"
  echo "wait-screen PreGameScreen"
  echo "wait-log ----- Command: 103,"
  echo "click prevtimebtn"
  echo "wait-log ----- Command: 54,"
  echo "frames 5"
  echo "shot $shots/pregame-room.png"
  echo "click startbutton"
}

# The client's steps. An intro ends early when Space is down once it has stood a second; Space goes
# up as soon as the next intro is made, so each shot finds its screen standing (its transition done).
{
  echo "timeout $patience"
  echo "wait-screen LoaderScreen"
  echo "frames 2"
  echo "shot $shots/loader.png"
  echo "wait-log Intro screen N 1 created"
  echo "wait-screen IntroScreen"
  echo "frames 2"
  echo "shot $shots/intro-1.png"
  echo "key-down space"
  echo "wait-log Intro screen N 2 created"
  echo "key-up space"
  echo "wait-screen IntroScreen"
  echo "frames 2"
  echo "shot $shots/intro-2.png"
  echo "key-down space"
  if [ "$new_login" = 1 ]; then
    # Team creation: the hair colour of the first unit one step on (its row's right arrow), then
    # three units accepted with the names offered.
    echo "wait-screen MakeTeamScreen"
    echo "key-up space"
    echo "frames 60"
    echo "click 530 315"
    echo "frames 3"
    echo "shot $shots/make-team.png"
    echo "click okbutton"
    echo "frames 5"
    echo "click okbutton"
    echo "frames 5"
    echo "shot $shots/make-team-third.png"
    echo "click okbutton"
  fi
  echo "wait-log Location info received"
  echo "key-up space"
  echo "wait-screen LocationScreen"
  echo "wait-log Game list recieved"
  echo "wait-log ----- Command: 54,"
  echo "frames 3"
  echo "shot $shots/lobby.png"
  if [ "$overlays" = 1 ]; then
    # Each overlay stands a few frames for its shot and then closes; the next waits for its close.
    echo "click optionsbutton"
    echo "wait-screen OptionsScreen"
    echo "frames 20"
    echo "shot $shots/options.png"
    echo "click creditsbutton"
    echo "wait-screen CreditsScreen"
    echo "frames 20"
    echo "shot $shots/credits.png"
    echo "click okbutton"
    echo "frames 30"
    echo "click locationbutton"
    echo "frames 3"
    echo "click changeworldbtn"
    echo "wait-screen MapScreen"
    echo "frames 20"
    echo "shot $shots/world-map.png"
    echo "click cancelbutton"
    echo "frames 30"
    echo "click inputbox"
    echo "type /whois player001"
    echo "click saybutton"
    echo "wait-screen PlayerInfoScreen"
    echo "frames 20"
    echo "shot $shots/player-info.png"
    echo "click okbutton"
    echo "frames 30"
  fi
  if [ "$battle" = 1 ]; then
    if [ "$room" = 1 ] && [ -z "$battle_check" ]; then room_steps; else
    # The chat takes a line only a while after the last one (a tenth of a second per character).
    echo "wait 1500"
    echo "click inputbox"
    echo "type !battle"
    echo "click saybutton"
    fi
    echo "wait-log CLIENT: game started"
    echo "wait-screen GameScreen"
  fi
  if [ -n "$battle_check" ]; then
    # The map the client made differs from the world's: its error box, whose button ends the
    # client and starts the launcher again.
    # The world plays on (points, the turn, the map objects); the turn change closes the battle's
    # other task screens but leaves this box standing.
    echo "wait-screen PopupScreen"
    echo "shot $shots/e2e-battle-error.png"
    echo "click yesbutton"
  elif [ "$battle" = 1 ]; then
    # The turn begins with a moment in which clicks are ignored; the first unit stands selected.
    # Each wait for a message names the answer to the step before it: the start's map objects
    # (210) come last, so the next 210 is the move's answer, the next 206 the door's.
    echo "wait-log ----- Command: 211,"
    echo "wait-log ----- Command: 210,"
    echo "wait 1000"
    echo "shot $shots/e2e-battle-start.png"
    echo "click-cell 29 41"
    echo "wait 300"
    # A click on the selected own unit opens its inventory: shown, then closed unchanged; the
    # battle takes no clicks for half a second after an item screen closes.
    echo "click-cell 29 41"
    echo "wait-screen UnitInventoryScreen"
    echo "frames 10"
    echo "shot $shots/e2e-battle-inventory.png"
    echo "click closebutton"
    echo "wait 800"
    echo "click-cell 28 40"
    echo "wait-log ----- Command: 210,"
    # After a map object message the battle takes no order for 250 ms.
    echo "wait 600"
    echo "click-cell 28 39"
    echo "wait-log ----- Command: 206,"
    echo "wait 600"
    echo "click-cell 24 40"
    echo "wait-log ----- Command: 207,"
    echo "wait 1000"
    echo "shot $shots/e2e-battle-mid.png"
    echo "click toolbaritem1"
    echo "wait-log ----- Command: 222,"
    echo "wait 600"
    echo "shot $shots/e2e-battle-trap.png"
    # The world's chest lies on the unit's cell, a bag on the ground on this map: a click on the cell
    # opens its exchange rather than the unit's inventory. Closed unchanged, it sends the chest back
    # as it was (215).
    echo "click-cell 28 40"
    echo "wait-screen ChangeStuffScreen"
    echo "frames 10"
    echo "shot $shots/e2e-battle-chest.png"
    echo "click okbutton"
    echo "wait 800"
    echo "key e"
    echo "wait 300"
    echo "click yesbutton"
    echo "wait-log ----- Command: 202,"
    # A click on the result screen's panel speeds its counting up, as a person may do.
    echo "wait-shown panel"
    echo "wait 500"
    echo "click panel"
    echo "wait-shown okbutton"
    # The last counter pops fade before the shot.
    echo "wait 1000"
    echo "shot $shots/e2e-battle-finish.png"
    echo "click okbutton"
    echo "wait-screen LocationScreen"
    echo "frames 10"
    echo "shot $shots/e2e-battle-lobby.png"
  fi
  if [ -z "$battle_check" ] && [ "$trade" = 1 ]; then
    # The invitation's question over the lobby; the trade screen with the storage and the partner's
    # offer; the storage's first cell picked and put into the offer's first cell.
    echo "click inputbox"
    echo "type !trade"
    echo "click saybutton"
    echo "wait-screen PopupScreen"
    echo "click yesbutton"
    echo "wait-screen TradeScreen"
    echo "wait-log ----- Command: 85,"
    echo "frames 10"
    echo "shot $shots/e2e-trade-open.png"
    echo "click 95 88"
    echo "frames 3"
    echo "click 395 85"
    echo "wait-log ----- Command: 85,"
    echo "click tradebutton"
    echo "click agreebutton"
    echo "wait-log ----- Command: 78,"
    echo "frames 10"
    echo "shot $shots/e2e-trade-done.png"
    echo "click okbutton"
    echo "wait-screen LocationScreen"
    echo "frames 5"
  fi
  if [ -z "$battle_check" ]; then
    echo "click unitsbutton"
    echo "frames 3"
    echo "shot $shots/lobby-squad.png"
    # The skills screen of the first unit and its perk picker; the first perk offered can be taken.
    echo "click skillsbtn"
    echo "wait-screen UnitPercScreen"
    echo "frames 10"
    echo "shot $shots/unit-perc.png"
    echo "click featurebutton"
    echo "wait-screen UnitPercAddScreen"
    echo "frames 10"
    echo "shot $shots/unit-perc-add.png"
    echo "click okbutton"
    echo "wait-screen UnitPercScreen"
    echo "frames 10"
    echo "shot $shots/unit-perc-taken.png"
    echo "click okbutton"
    echo "wait-log ----- Command: 20,"
    echo "wait-screen LocationScreen"
    echo "frames 3"
  fi
  if [ -z "$battle_check" ]; then
    # The shop's pages: the tabs stand at the left edge (54 pixels apart), the grid's first cell
    # at (150, 152) on the items page and (150, 166) on the looks page.
    echo "click shopbutton"
    echo "wait-screen ShopScreen"
    echo "frames 20"
    echo "click 150 152"
    echo "click addbutton"
    echo "frames 3"
    echo "shot $shots/shop.png"
    echo "click 30 124"
    echo "frames 3"
    echo "click 150 166"
    echo "click addbutton"
    echo "frames 3"
    echo "shot $shots/shop-looks.png"
    echo "click 30 178"
    echo "frames 3"
    echo "shot $shots/shop-abilities.png"
    echo "click checkoutbutton"
    echo "wait-screen CheckOutScreen"
    echo "frames 5"
    echo "shot $shots/checkout.png"
    echo "click buybutton"
    echo "wait-log ----- Command: 16,"
    echo "wait-screen LocationScreen"
    echo "frames 10"
    echo "shot $shots/lobby-after-shop.png"
  fi
  if [ -z "$battle_check" ]; then
    # The squad's storage over the lobby, closed unchanged (nothing is saved). After the shop the
    # lobby stands anew on its first page.
    echo "click unitsbutton"
    echo "frames 3"
    echo "click openinventorybtn"
    echo "wait-screen UnitStorageScreen"
    echo "frames 10"
    echo "shot $shots/unit-storage.png"
    echo "click closebutton2"
    echo "frames 30"
    echo "quit"
  fi
} >"$root/core-steps.txt"

cd "$root/install"
status=0
if [ "$interactive" = 1 ]; then
  echo "Running the launcher: click UPDATE, then log in with any name and a password of 6 or more characters"
  ./tarvik "$@" {keepalive}>&- >"$logs/programs.txt" 2>&1 || status=$?
else
  echo "Running the launcher, driven by $root/form-script.txt; core by $root/core-steps.txt"
  env TARVIK_FORM_SCRIPT="$root/form-script.txt" CORE_STEP_SCRIPT="$root/core-steps.txt" ./tarvik -showlog "$@" \
    {keepalive}>&- >"$logs/programs.txt" 2>&1 || status=$?
fi
[ "$status" = 0 ] || fail "tarvik ended with exit code $status; see $logs/programs.txt"
grep -q '"id": 7' "$logs/auth-messages.jsonl" 2>/dev/null || fail "no login reached the authorization server"

# The client's single-instance block names its process (window id, then process id, little-endian).
for _ in $(seq $((patience * 10))); do
  if [ -s "$client_block" ]; then
    pid=$(od -An -tu4 -j4 -N4 "$client_block" | tr -d ' ')
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/install/core" ]; then
      client_pid=$pid
      echo "$pid" >>"$root/pids"
      break
    fi
  fi
  sleep 0.1
done
[ -n "$client_pid" ] || fail "core did not start; see $logs/programs.txt"
echo "core started (process $client_pid)"
if [ -n "$battle_check" ]; then
  # The launcher has ended; in its place a stand-in that only notes each start beside itself.
  cat >"$root/install/tarvik.stand-in" <<'STANDIN'
#!/bin/sh
echo "started with $# arguments" >>"$(dirname "$0")/tarvik-started.txt"
STANDIN
  chmod +x "$root/install/tarvik.stand-in"
  mv -f "$root/install/tarvik.stand-in" "$root/install/tarvik"
fi
if [ "$interactive" = 1 ]; then
  echo "core is running; close its window to end the run."
  while kill -0 "$client_pid" 2>/dev/null; do sleep 0.2; done
  client_pid=
  echo "core ended. Logs: $logs (programs.txt: launcher and client; *.err: servers), client's log: $client_log"
  exit 0
fi
# The script quits the client; its own waits give up after PATIENCE seconds each.
for _ in $(seq $((run_limit * 10))); do
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$client_pid" 2>/dev/null; then
  fail "core did not end by itself within $run_limit s; see $client_log"
fi
client_pid=

# The world server checks what it received once its standard input closes.
exec {keepalive}>&-
game_status=0
wait "$game_pid" || game_status=$?

problems=0
report() {
  echo "FAILED: $*" >&2
  problems=1
}
if [ -z "$battle_check" ]; then
  grep -q "Step script: quit" "$client_log" 2>/dev/null || report "core did not run its step script to the end; see $client_log"
fi
grep "Step script" "$client_log" 2>/dev/null |
  grep -v "Step script started\|Step script: saved\|Step script: quit\|Step script: top screen\|Step script: click" >&2 || true
# Every message of the world was read exactly to its end.
if grep -q "Stream has unprocessed data\|Trying to read data out file bounds" "$client_log" 2>/dev/null; then
  report "the client read a message of the world short or long; see $client_log"
fi
if grep -q "Recieved game list unprocessed" "$client_log" 2>/dev/null; then
  report "the lobby did not take the world's game list; see $client_log"
fi
if grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:" "$logs/programs.txt"; then
  report "a sanitizer reported; see $logs/programs.txt"
fi
expected_shots=(launcher-1-update-offered.png launcher-2-login.png loader.png intro-1.png intro-2.png lobby.png)
battle_log="$XDG_CONFIG_HOME/Pellam/Tarvik client/game.txt"
# Every screen and task the client runs has a name.
if grep -q "Unnamed task added" "$client_log" "$battle_log" 2>/dev/null; then
  report "the client added a task without a name; see $client_log and $battle_log"
fi
# The client's error box (the information box) comes up as a screen of its own on top.
error_box="Step script: top screen PopupScreen (/gui/infoscreen.xml)"
error_boxes=$(cat "$client_log" "$battle_log" 2>/dev/null | grep -c -F "$error_box" || true)
if [ -n "$battle_check" ]; then
  expected_shots+=(e2e-battle-error.png)
  [ "$error_boxes" = 1 ] || report "the error box came up $error_boxes times, not once; see $client_log"
  grep -q "Warning: Map generator CRC error" "$client_log" "$battle_log" 2>/dev/null ||
    report "no map check error logged; see $battle_log"
  # The box's button ends the client and starts the launcher again: the stand-in notes it.
  for _ in $(seq $((patience * 10))); do
    [ -s "$root/install/tarvik-started.txt" ] && break
    sleep 0.1
  done
  [ "$(wc -l <"$root/install/tarvik-started.txt" 2>/dev/null || echo 0)" = 1 ] ||
    report "the launcher was not started again once; see $root/install/tarvik-started.txt and $client_log"
else
  expected_shots+=(lobby-squad.png unit-perc.png unit-perc-add.png unit-perc-taken.png)
  [ "$error_boxes" = 0 ] || report "the error box came up; see $client_log and $battle_log"
  if grep -q "unit update for a unit not in the own squad" "$client_log" 2>/dev/null; then
    report "the client dropped the world's unit update; see $client_log"
  fi
  if grep -q "unit update of unit .* refused" "$logs/game.err" 2>/dev/null; then
    report "the world refused the client's unit update: $(grep 'refused' "$logs/game.err" | tr '\n' ' ')"
  fi
fi
if [ "$overlays" = 1 ]; then
  expected_shots+=(options.png credits.png world-map.png player-info.png)
fi
if [ "$new_login" = 1 ]; then
  expected_shots+=(make-team.png make-team-third.png)
  # The world offered the player only after it took the team, whose names the lobby's squad shows.
  grep -q '"id": 13, "name": "CreateTeam"' "$logs/game-messages.jsonl" 2>/dev/null ||
    report "the world received no new team; see $logs/game-messages.jsonl"
fi
if [ -z "$battle_check" ]; then
  expected_shots+=(unit-storage.png)
fi
if [ "$battle" = 1 ] && [ -z "$battle_check" ]; then
  expected_shots+=(e2e-battle-start.png e2e-battle-inventory.png e2e-battle-mid.png e2e-battle-trap.png
                   e2e-battle-chest.png e2e-battle-finish.png e2e-battle-lobby.png)
  # The door of the world is one the generated map has.
  if grep -q "MapDynObj: Unknown Gate ID" "$battle_log" 2>/dev/null; then
    report "the battle's map objects do not match the generated map; see $battle_log"
  fi
  # The result screen holds every message after it until "okbutton": the offered player (9),
  # which the client answers with its selection (15), comes after the click.
  awk '/CLIENT: game started/ { started = 1 } /Step script: click okbutton/ { clicked = started }
       started && /----- Command: 9,/ { if (clicked) after = 1; else early = 1 }
       END { exit !(after && !early) }' "$client_log" ||
    report "the player list of the way back was not held until \"okbutton\"; see $client_log"
  grep -q -- "----- Command: 202," "$battle_log" 2>/dev/null || report "game.txt does not hold the battle; see $battle_log"
  # The lobby's log takes lines again once the battle is over: the player data of the way back.
  awk '/CLIENT: game started/ { started = 1 } started && /----- Command: 16,/ { found = 1 } END { exit !found }' \
    "$client_log" || report "log.txt took no lines after the battle; see $client_log"
  if grep -q "Stream read past its end\|Stream has unprocessed data\|Failed to load sound" "$client_log" "$battle_log"; then
    report "a message read short or long, or a sound missing; see $client_log and $battle_log"
  fi
fi
if [ -z "$battle_check" ]; then
  expected_shots+=(shop.png shop-looks.png shop-abilities.png checkout.png lobby-after-shop.png)
fi
if [ "$trade" = 1 ] && [ -z "$battle_check" ]; then
  expected_shots+=(e2e-trade-open.png e2e-trade-done.png)
  if grep -q "Stream read past its end\|Stream has unprocessed data\|Failed to load sound" "$client_log"; then
    report "a trade message read short or long, or a sound missing; see $client_log"
  fi
fi
# The room: its shot, and the turn time the client lowered reached the world once, 20 s below the
# new game's.
if [ "$room" = 1 ] && [ "$battle" = 1 ] && [ -z "$battle_check" ]; then
  expected_shots+=(pregame-room.png)
  created=$(sed -n 's/.*room [0-9]*: .* created it (type [0-9]*, turn time \([0-9]*\)).*/\1/p' "$logs/game.err" | head -n1)
  [ -n "$created" ] || report "the world opened no room; see $logs/game.err"
  settings=$(grep -c "settings from the creator: type [0-9]*, turn time $((${created:-0} - 20000))" "$logs/game.err" || true)
  [ "$settings" = 1 ] || report "the world did not take the lowered turn time once; see $logs/game.err"
fi
for shot in "${expected_shots[@]}"; do
  [ -s "$shots/$shot" ] || report "no shot $shots/$shot"
done
[ "$game_status" = 0 ] || report "the world server's checks failed: $(grep '^world:' "$logs/game.err" | tr '\n' ' ')"
[ "$problems" = 0 ] || exit 1

# The shots as they lie in the folder, whatever the checks above asked for.
written=$(cd "$shots" && find . -maxdepth 1 -name '*.png' -newer "$root/core-steps.txt" -printf '%f\n' | sort | tr '\n' ' ')
if [ -n "$battle_check" ]; then
  echo "core showed the map check error once and started the launcher again; shots in $shots: ${written% }"
else
  [ "$battle" = 1 ] && echo "core won the battle and came back to the lobby, each request as the world expected"
  echo "core reached the lobby and quit; shots in $shots: ${written% }"
fi
echo "The world server received the message ids it expected, in order: $expected_ids"
[ -n "$battle_check" ] || echo "among them the first unit's update (20), which it took"
echo "Logs: $logs (programs.txt: launcher and client; *.err: servers), client's log: $client_log"
