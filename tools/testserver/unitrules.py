"""The server's side of spending a unit's points: which skill raises and new perks a unit update
(message 20) may make, judged on the server's own copy of the unit and the game's data set.

A unit has free skill points and free perk ("feature") points. A raise costs one skill point and may
not lift the unit's own value of a skill above twice the levels the player has gained since the
skill's first level (the skill preset's "enabledfromlevel"), nor raise a skill whose computed value
(own value plus the perks' skill bonuses) is already 100. A new perk must be one the data set knows
and the unit lacks; the player's level must reach its required level, the unit must own its
required perks and its computed stats and skills must reach the required ones. A normal perk costs
one perk point; an implant's perk costs none but needs that implant in the unit's container.

An update is taken whole or not at all: the raises first, in the order listed, then the perks in the
order listed, each judged on the unit as the earlier ones left it.

Written from the message and rule descriptions on its own, apart from the client's C++ code.
Standard library only.
"""

import os
import xml.etree.ElementTree as ET

import gamemessages as gm

SKILL_NAMES = ["melee", "pistol", "shotgun", "submachinegun", "assaultrifle", "sniperrifle", "grenade",
               "rocketlauncher", "heavygun", "energy", "trap", "medikit"]
HIGHEST_COMPUTED_SKILL = 100
DEFAULT_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def _number(text, kind=float):
    try:
        return kind(float((text or "").strip()))
    except ValueError:
        return kind(0)


def _xml_files(folder):
    if not os.path.isdir(folder):
        return []
    return sorted((os.path.join(folder, name) for name in os.listdir(folder) if name.lower().endswith(".xml")),
                  key=str.lower)


def _root(path):
    try:
        return ET.parse(path).getroot()
    except (ET.ParseError, OSError):
        return None


class Perk:
    """One perk prototype: bonuses, requirements and whether only an implant grants it."""

    def __init__(self, element):
        self.id = -1
        self.name = ""
        self.implant = False
        self.level = 0
        self.required_percs = set()
        self.stats = [0.0] * len(gm.STAT_NAMES)
        self.skills = [0] * len(SKILL_NAMES)
        self.required_stats = [0.0] * len(gm.STAT_NAMES)
        self.required_skills = [-1] * len(SKILL_NAMES)
        for child in element:
            tag, text = child.tag, child.text
            if tag == "id":
                self.id = _number(text, int)
            elif tag == "name":
                self.name = text or ""
            elif tag == "implantant":
                self.implant = _number(text, int) > 0
            elif tag == "required_level":
                self.level = _number(text, int)
            elif tag == "required_perc":
                self.required_percs.add(_number(text, int))
            elif tag in gm.STAT_NAMES:
                self.stats[gm.STAT_NAMES.index(tag)] = _number(text)
            elif tag.startswith("required_skill_") and tag[15:] in SKILL_NAMES:
                self.required_skills[SKILL_NAMES.index(tag[15:])] = _number(text, int)
            elif tag.startswith("required_") and tag[9:] in gm.STAT_NAMES:
                self.required_stats[gm.STAT_NAMES.index(tag[9:])] = _number(text)
            elif tag.startswith("skill_") and tag[6:] in SKILL_NAMES:
                self.skills[SKILL_NAMES.index(tag[6:])] = _number(text, int)


class Refusal(Exception):
    """Why an update is refused."""


class UnitRules:
    """The data set's perks, the skills' first levels and the implants' perks, and the judgement of
    a unit update against them."""

    def __init__(self, data_folder=DEFAULT_DATA):
        prototypes = os.path.join(data_folder, "prototype")
        self.perks = {}
        for path in _xml_files(os.path.join(prototypes, "perc")):
            root = _root(path)
            if root is not None and root.tag == "perc":
                perk = Perk(root)
                if perk.id >= 0 and perk.id not in self.perks:
                    self.perks[perk.id] = perk
        self.first_levels = [1] * len(SKILL_NAMES)
        root = _root(os.path.join(data_folder, "preset", "skillactions.xml"))
        if root is not None and root.tag == "skills":
            for child in root:
                if child.tag.startswith("skill_") and child.tag[6:] in SKILL_NAMES:
                    for value in child:
                        if value.tag == "enabledfromlevel":
                            self.first_levels[SKILL_NAMES.index(child.tag[6:])] = _number(value.text, int)
        # Implant prototype -> the perk it grants; weapon and armour prototypes -> their record kind.
        self.implants = {}
        self.item_kinds = {}
        for kind in ("implantant", "weapon", "armor"):
            for path in _xml_files(os.path.join(prototypes, "stuff", kind)):
                root = _root(path)
                if root is None:
                    continue
                proto = _number(root.findtext("id"), int)
                if kind == "implantant":
                    self.implants[proto] = _number(root.findtext("featureid"), int)
                else:
                    self.item_kinds[proto] = kind

    def highest_skill(self, skill, level):
        """The highest own value a skill may be raised to at a player level."""
        return max(0, (level - self.first_levels[skill]) * 2)

    def computed(self, details):
        """The unit's computed stats and skills: its perks' bonuses (unknown perks add nothing) and
        its own skill values."""
        stats = [0.0] * len(gm.STAT_NAMES)
        skills = list(details["skills"])
        for perk_id in details["percs"]:
            perk = self.perks.get(perk_id)
            if perk is None:
                continue
            stats = [a + b for a, b in zip(stats, perk.stats)]
            skills = [a + b for a, b in zip(skills, perk.skills)]
        return stats, skills

    def _raise(self, details, skill, level):
        if not 0 <= skill < len(SKILL_NAMES):
            raise Refusal("no skill %d" % skill)
        if details["skill"] <= 0:
            raise Refusal("no free skill point for skill %d" % skill)
        if details["skills"][skill] + 1 > self.highest_skill(skill, level):
            raise Refusal("skill %d above %d at level %d" % (skill, self.highest_skill(skill, level), level))
        if self.computed(details)[1][skill] >= HIGHEST_COMPUTED_SKILL:
            raise Refusal("skill %d already at %d" % (skill, HIGHEST_COMPUTED_SKILL))
        details["skills"][skill] += 1
        details["skill"] -= 1

    def _take(self, details, perk_id, level, implants):
        perk = self.perks.get(perk_id)
        if perk is None:
            raise Refusal("no perk %d" % perk_id)
        if perk_id in details["percs"]:
            raise Refusal("perk %d already owned" % perk_id)
        if level < perk.level:
            raise Refusal("perk %d needs level %d" % (perk_id, perk.level))
        missing = perk.required_percs - set(details["percs"])
        if missing:
            raise Refusal("perk %d needs perks %s" % (perk_id, sorted(missing)))
        stats, skills = self.computed(details)
        for i, (have, need) in enumerate(zip(stats, perk.required_stats)):
            if have < need:
                raise Refusal("perk %d needs %s %g" % (perk_id, gm.STAT_NAMES[i], need))
        for i, (have, need) in enumerate(zip(skills, perk.required_skills)):
            if need != -1 and have < need:
                raise Refusal("perk %d needs skill %s %d" % (perk_id, SKILL_NAMES[i], need))
        if perk.implant:
            if perk_id not in implants:
                raise Refusal("perk %d needs its implant" % perk_id)
        elif details["feature"] <= 0:
            raise Refusal("no free perk point for perk %d" % perk_id)
        else:
            details["feature"] -= 1
        details["percs"].append(perk_id)

    def apply(self, unit, container, level, raises, perks):
        """The unit record after the update, and None; or the unchanged record and the reason it was
        refused. `unit` is a unit record with details, `container` the unit's container record,
        `raises` the skill indices and `perks` the perk ids of the message."""
        details = unit["details"]
        changed = {"feature": details["feature"], "skill": details["skill"], "skills": list(details["skills"]),
                   "percs": list(details["percs"])}
        implants = {self.implants[item["proto"]] for item in (container or {}).get("items", [])
                    if item["proto"] in self.implants}
        try:
            for skill in raises:
                self._raise(changed, skill, level)
            for perk_id in perks:
                self._take(changed, perk_id, level, implants)
        except Refusal as refusal:
            return unit, str(refusal)
        return dict(unit, details=changed), None
