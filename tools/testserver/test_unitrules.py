"""Checks of the server's rules for spending a unit's points against hand-worked cases over the game's
data set, and of the world's answers to a unit update (python3 -m unittest)."""

import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gamemessages as gm  # noqa: E402
import unitrules as ur  # noqa: E402
import world as wm  # noqa: E402

from test_world import TICKET_BYTES, Client, ids, make_world  # noqa: E402

# Skill indices and perks of the data set used below.
PISTOL, ASSAULT, ENERGY, MEDIKIT = 1, 4, 9, 11
STEADY1, STEADY2, STEADY3, TOUGH1, TOUGH2, MEDIC, REFLEX, BASIC = 1, 2, 3, 10, 11, 12, 21, 30
REFLEX_CHIP = 1601


def unit(skill=3, feature=1, skills=None, percs=()):
    return {"id": 7, "owner": 6, "name": "U", "details": {
        "feature": feature, "skill": skill, "skills": list(skills or [0] * 12), "percs": list(percs)}}


def with_skill(index, value):
    skills = [0] * 12
    skills[index] = value
    return skills


class DataSet(unittest.TestCase):
    def test_perks_first_levels_and_implants_are_read_from_the_files(self):
        rules = ur.UnitRules()
        self.assertEqual(sorted(rules.perks), [1, 2, 3, 10, 11, 12, 21, 30])
        self.assertEqual(rules.perks[STEADY3].required_percs, {STEADY2})
        self.assertEqual(rules.perks[STEADY3].required_skills[PISTOL], 10)
        self.assertEqual(rules.perks[STEADY3].required_skills[MEDIKIT], -1)
        self.assertEqual(rules.perks[TOUGH2].required_stats[2], 60.0)
        self.assertTrue(rules.perks[REFLEX].implant)
        # Basic training is granted by the world alone: an implant's perk that no implant carries.
        self.assertTrue(rules.perks[BASIC].implant)
        self.assertEqual(rules.perks[MEDIC].skills[MEDIKIT], 3)
        self.assertEqual(rules.implants, {REFLEX_CHIP: REFLEX})
        # (level - first level) x 2, never below 0; energy weapons open at level 5.
        self.assertEqual([rules.highest_skill(ENERGY, level) for level in (4, 5, 7)], [0, 0, 4])
        self.assertEqual(rules.highest_skill(PISTOL, 10), 18)


class Apply(unittest.TestCase):
    def setUp(self):
        self.rules = ur.UnitRules()

    def test_hand_worked_updates(self):
        chip = {"items": [{"id": 1, "proto": REFLEX_CHIP}]}
        # (what, unit, container, level, raises, perks, free skill, free perk, skills changed, percs, refused)
        cases = [
            ("three raises of one skill", unit(skill=3), None, 10, [ASSAULT] * 3, [],
             0, 1, {ASSAULT: 3}, [], None),
            ("a raise past the free points", unit(skill=3), None, 10, [ASSAULT] * 4, [],
             3, 1, {}, [], "no free skill point"),
            ("a raise up to the level's highest", unit(skills=with_skill(PISTOL, 9)), None, 6, [PISTOL], [],
             2, 1, {PISTOL: 10}, [], None),
            ("a raise past the level's highest", unit(skills=with_skill(PISTOL, 9)), None, 6, [PISTOL] * 2, [],
             3, 1, {PISTOL: 9}, [], "above 10 at level 6"),
            ("a skill not open at the level", unit(), None, 5, [ENERGY], [],
             3, 1, {}, [], "above 0"),
            ("a computed skill of 100", unit(skills=with_skill(MEDIKIT, 97), percs=[MEDIC]), None, 60, [MEDIKIT],
             [], 3, 1, {MEDIKIT: 97}, [MEDIC], "already at 100"),
            ("no such skill", unit(), None, 10, [12], [], 3, 1, {}, [], "no skill 12"),
            ("a bought perk costs its point", unit(), None, 2, [], [MEDIC], 3, 0, {}, [MEDIC], None),
            ("two bought perks for one point", unit(), None, 10, [], [TOUGH1, MEDIC], 3, 1, {}, [],
             "no free perk point for perk 12"),
            ("an implant's perk without the implant", unit(feature=0), None, 10, [], [REFLEX], 3, 0, {}, [],
             "needs its implant"),
            ("an implant's perk costs nothing", unit(feature=0), chip, 1, [], [REFLEX], 3, 0, {}, [REFLEX], None),
            ("a rank without the one below", unit(), None, 10, [], [STEADY2], 3, 1, {}, [], "needs perks [1]"),
            ("two ranks in one update", unit(feature=2), None, 3, [], [STEADY1, STEADY2], 3, 0, {},
             [STEADY1, STEADY2], None),
            ("a rank above the level", unit(percs=[STEADY1]), None, 2, [], [STEADY2], 3, 1, {}, [STEADY1],
             "needs level 3"),
            ("a skill raised to meet a requirement", unit(skills=with_skill(PISTOL, 9), percs=[STEADY1, STEADY2]),
             None, 6, [PISTOL], [STEADY3], 2, 0, {PISTOL: 10}, [STEADY1, STEADY2, STEADY3], None),
            ("a skill short of a requirement", unit(skills=with_skill(PISTOL, 9), percs=[STEADY1, STEADY2]),
             None, 6, [], [STEADY3], 3, 1, {PISTOL: 9}, [STEADY1, STEADY2], "needs skill pistol 10"),
            ("a stat short of a requirement", unit(percs=[TOUGH1]), None, 10, [], [TOUGH2], 3, 1, {}, [TOUGH1],
             "needs hp 60"),
            ("basic training bought", unit(), None, 10, [], [BASIC], 3, 1, {}, [], "needs its implant"),
            ("basic training's hit points meet a requirement", unit(percs=[BASIC, TOUGH1]), None, 4, [], [TOUGH2],
             3, 0, {}, [BASIC, TOUGH1, TOUGH2], None),
            ("a perk already owned", unit(percs=[MEDIC]), None, 10, [], [MEDIC], 3, 1, {}, [MEDIC],
             "already owned"),
            ("a perk the data set lacks", unit(percs=[999]), None, 10, [], [998], 3, 1, {}, [999], "no perk 998"),
            ("a raise and a perk refused together", unit(), None, 10, [ASSAULT], [STEADY3], 3, 1, {}, [],
             "needs perks [2]"),
        ]
        for what, before, container, level, raises, perks, skill, feature, skills, percs, refused in cases:
            with self.subTest(what):
                after, reason = self.rules.apply(before, container, level, raises, perks)
                expected_skills = list(before["details"]["skills"])
                for index, value in skills.items():
                    expected_skills[index] = value
                self.assertEqual(after["details"], {"feature": feature, "skill": skill, "skills": expected_skills,
                                                    "percs": percs})
                self.assertEqual(after["id"], 7)
                if refused is None:
                    self.assertIsNone(reason)
                else:
                    self.assertIn(refused, reason or "")
                    self.assertIs(after, before)


def update(unit_id, raises=(), perks=()):
    return gm.encode_fields(gm.CLIENT_MESSAGES[20][1], {
        "unit": unit_id, "first": [{"value": r} for r in raises], "second": [{"value": p} for p in perks]})


class WorldUpdates(unittest.TestCase):
    def setUp(self):
        self.world = make_world()
        self.client = Client(self.world)
        self.client.session.player["level"] = 10
        self.client.enter()

    def answer(self, sent):
        self.assertEqual(ids(sent), [20])
        reader = gm.Reader(sent[0][2:])
        record = gm.decode_unit(reader)
        self.assertTrue(reader.at_end())
        return record

    def test_an_update_is_applied_and_the_next_builds_on_it(self):
        # The squad starts with 5 skill points, 1 perk point and every skill at 10.
        first = self.answer(self.client.send(20, update(101, raises=[ASSAULT, ASSAULT, PISTOL], perks=[MEDIC])))
        self.assertEqual(first["id"], 101)
        self.assertEqual(first["name"], "Unit1")
        self.assertEqual(first["details"]["skill"], 2)
        self.assertEqual(first["details"]["feature"], 0)
        self.assertEqual(first["details"]["skills"][ASSAULT], 12)
        self.assertEqual(first["details"]["skills"][PISTOL], 11)
        self.assertEqual(first["details"]["percs"], [MEDIC, BASIC])
        second = self.answer(self.client.send(20, update(101, raises=[ASSAULT] * 2)))
        self.assertEqual(second["details"]["skill"], 0)
        self.assertEqual(second["details"]["skills"][ASSAULT], 14)
        # Another unit of the squad keeps its own points.
        other = self.answer(self.client.send(20, update(102, raises=[MEDIKIT])))
        self.assertEqual(other["details"]["skill"], 4)
        self.assertEqual(self.world.check(), [])
        self.assertIsNone(self.world.unit_refusals)

    def test_a_refused_update_gets_the_unchanged_record(self):
        before = self.answer(self.client.send(20, update(101, perks=[TOUGH1, MEDIC])))
        self.assertEqual(before["details"], {"feature": 1, "skill": 5, "skills": [10] * 12, "percs": [BASIC]})
        self.assertEqual(len(self.world.unit_refusals), 1)
        self.assertIn("no free perk point", self.world.unit_refusals[0][2])
        self.assertEqual(self.world.check(), [])

    def test_the_squad_gets_from_its_perks_the_stats_the_battle_gives_it(self):
        # What the lobby's screens compute from the squad's records (weight limit, hit points, points)
        # is what the world's battle sends for the same units, and none of it is 0.
        rules = ur.UnitRules()
        world = make_world(battle=wm.BattlePlan(check=1))
        squad = world._squad_records(self.client.session.player)
        self.assertEqual(len(squad), 3)
        for slot, entry in enumerate(squad):
            with self.subTest(slot=slot):
                stats, skills = rules.computed(entry["unit"]["details"])
                battle = world._battle_unit(entry["unit"]["id"], entry["unit"]["owner"], 1, slot)
                sent = [battle["stats"].get(name, 0.0) for name in gm.STAT_NAMES]
                self.assertEqual(stats, sent)
                self.assertEqual(skills, battle["skills"])
                by_name = dict(zip(gm.STAT_NAMES, stats))
                self.assertEqual((by_name["maxstuffweight"], by_name["hp"], by_name["apmove"],
                                  by_name["apcommon"]), (30.0, 100.0, 8.0, 8.0))

    def test_an_update_for_a_unit_not_in_the_squad_is_a_problem(self):
        self.assertEqual(self.client.send(20, update(777, raises=[ASSAULT])), [])
        self.assertEqual(len(self.world.check()), 1)
        self.assertIn("unit 777", self.world.check()[0])
        # A cut body is recorded and unanswered as well.
        self.assertEqual(self.client.send(20, update(101, raises=[ASSAULT])[:-1]), [])
        self.assertIn("not read exactly", self.world.check()[1])

    def test_an_update_before_the_player_is_selected(self):
        world = make_world()
        client = Client(world)
        client.send(17, TICKET_BYTES)
        self.assertEqual(client.send(20, update(101)), [])
        self.assertIn("before a player was selected", world.check()[0])


if __name__ == "__main__":
    unittest.main()
