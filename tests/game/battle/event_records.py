"""Writes what the battle event tests play, each built by the test game server's coders
(tools/testserver/gamemessages.py), apart from the client's readers:

    event_records.py SOURCE_ROOT STEP_FILE OUTPUT_FOLDER

events.bin   the start data of a battle in the village (setting 3): the own player "Me" (500; units
             501, 502 of team 1, colour slot 0), his ally "Al" (600; unit 601 of team 1, slot 3) and
             the enemy "En" (700; units 701, 702 of team 2, slot 1), every unit with 80 hit points
steps.txt    one line per step of STEP_FILE: the step's name and the payload (message id and body)
             of its "reply" line, in hexadecimal

A step line reads "NAME reply ID FIELD=VALUE ...", as the test game server's step scripts do;
lines starting with "#" and empty lines are skipped.
"""

import os
import sys

FACE = {"permanent": [1, 11, 15, 61, 16, 17, 18]}


def unit(ident, owner, team):
    return {"stats": {"hp": 100, "apmove": 4, "apcommon": 6, "viewradius": 8, "viewpower": 1,
                      "maxstuffweight": 100},
            "condition": {"hp": 80, "move": 4, "common": 6}, "team": team,
            "unit": {"id": ident, "owner": owner, "name": "U%d" % ident, "face": FACE}}


def participant(player_id, name, team, slot, units):
    return {"team": team, "slot": slot, "turn_time": 60000, "connection": 1,
            "player": {"id": player_id, "name": name, "units": units, "level": 3}}


def main(argv):
    root, steps, output = argv[1], argv[2], argv[3]
    sys.path.insert(0, os.path.join(root, "tools", "testserver"))
    import gamemessages as gm

    setup = {"id": 78, "type": 0, "turn_time": 60000, "host": "Me", "title": "Events", "setting": 3, "seed": 4242}
    participants = [participant(500, "Me", 1, 0, [501, 502, 503]), participant(600, "Al", 1, 3, [601]),
                    participant(700, "En", 2, 1, [701, 702])]
    units = [unit(501, 500, 1), unit(502, 500, 1), unit(601, 600, 1), unit(701, 700, 2), unit(702, 700, 2)]
    os.makedirs(output, exist_ok=True)
    with open(os.path.join(output, "events.bin"), "wb") as f:
        f.write(gm.encode_game_start({"setup": setup, "participants": participants, "units": units}))

    lines = []
    with open(steps, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if len(words) < 3 or words[1] != "reply":
                sys.stderr.write("%s:%d: expected NAME reply ID ...\n" % (steps, number))
                return 1
            payload = gm.encode_server_message(int(words[2], 0), gm.parse_assignments(words[3:]))
            lines.append("%s %s\n" % (words[0], payload.hex()))
    with open(os.path.join(output, "steps.txt"), "w", encoding="utf-8") as f:
        f.writelines(lines)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
