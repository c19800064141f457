#!/usr/bin/env python3
"""Writes the tournament's editor data from the tables below (choices in gen_tournament.md):

- assets/Resources/TournamentData.json           the avatars and the level list
- assets/Resources/Personalities/<Type>.json     one opponent template per table row
- assets/Resources/Levels/Tournament/<Name>.json  the arenas
- assets/Resources/Tournament/Profiles/<Name>.json  small portraits (opponents and avatars)
- assets/Resources/Tournament/Characters/<Name>Full.json  large portraits (opponents)

Portraits are UI objects drawn with the soldiers' own shape looks (torso, head, headgear and a
tool from assets/Config/sprite_looks.json), tinted per opponent. "Tournament/Profiles/Player"
is never written: the ladder looks up "Player" first, and such a portrait would hide the
avatar the player chose.

Run from the repository root: python3 tools/gen_tournament.py
"""
import json
import os
import shutil

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RES = os.path.join(ROOT, "assets", "Resources")

# Unit kinds and battle items by number (core/UnitType.h, core/ShopItem.h).
ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT, MINER = 1, 2, 3, 4, 5, 6
GOLD_RUSH, RAGE, RAIN, MADNESS, OLMIRA, TURRET = 0, 1, 2, 3, 4, 5
BOTTOM, MID, TOP = 0, 1, 2
# Added to each opponent's attack size by tier: the early rounds' opponents gather a larger
# army before they march, which gives the player time to build up.
ATTACK_DELAY = {BOTTOM: 8, MID: 5, TOP: 2}
LIMITED, USES_IT, PRO = 0, 1, 2

TYPE_NUMBERS = {
    "FILLER": 0, "PLAYER": 1, "GRANDMA": 2, "CHEERLEADER": 3, "FOOTBALLER": 4, "CLIMBER": 5, "BIKER": 6,
    "GOTH": 7, "BRO": 8, "SKATER": 9, "NERD": 10, "GAMER": 11, "VELTRIX": 12, "PRO": 13,
}
for i in range(1, 19):
    TYPE_NUMBERS["FILLER%d" % i] = 13 + i

# ---- the opponents ----
# type, name, tier, skill, rating, statue, look (kind, shirt, skin, headgear, headgear colour, tool),
# army (starting units, build targets {kind: count}, attack population, extra statue health,
# extra gold), abilities [(item, wait s)], taunts.
NAMED = [
    ("GRANDMA", "Grandma Olga", BOTTOM, LIMITED, 1.0, "Statues/Statue",
     ("miner", "c080c0", "f2d0a8", "veil", "e8e8f0", "staff"),
     ([MINER], {MINER: 4, ZEDUVUDURI: 3}, 5, 0, 0), [(GOLD_RUSH, 60)],
     "In my day we walked to battle uphill both ways."),
    ("CHEERLEADER", "Cheerleader Kiki", BOTTOM, LIMITED, 1.5, "Statues/Statue",
     ("archer", "f06090", "f2d0a8", "laurel", "ffd040", "wand"),
     ([MINER], {MINER: 4, ARCHER: 3, ZEDUVUDURI: 1}, 5, 0, 0), [(RAGE, 55)],
     "Give me an S! Give me a W! Give me a... oh, you're losing."),
    ("FOOTBALLER", "Footballer Brock", BOTTOM, USES_IT, 2.0, "Statues/Statue",
     ("zeduvuduri", "40a040", "d8a880", "helm1", "ffffff", "club"),
     ([MINER, ZEDUVUDURI], {MINER: 4, ZEDUVUDURI: 5}, 6, 0, 0), [(RAGE, 45)],
     "I tackle problems head on. You are a problem."),
    ("CLIMBER", "Climber Ines", BOTTOM, USES_IT, 2.2, "Statues/Statue",
     ("archer", "e09030", "e0b890", "hood", "806040", "pickaxe"),
     ([MINER, ARCHER], {MINER: 4, ARCHER: 4, ZEDUVUDURI: 2}, 6, 0, 0), [(RAIN, 50)],
     "I have scaled taller walls than yours."),
    ("BIKER", "Biker Rex", MID, USES_IT, 3.0, "Statues/Statue",
     ("vezuzida", "404040", "d8a880", "helm_spartan", "202020", "spear"),
     ([MINER, VEZUZIDA], {MINER: 5, ZEDUVUDURI: 3, VEZUZIDA: 4}, 7, 0, 0), [(MADNESS, 45), (RAGE, 60)],
     "Out of my lane, rookie."),
    ("GOTH", "Goth Morwen", MID, USES_IT, 3.2, "Statues/Statue",
     ("vorakel", "302040", "e8e0e8", "hood", "100818", "wand"),
     ([MINER, VORAKEL], {MINER: 5, ZEDUVUDURI: 3, VORAKEL: 3}, 7, 0, 0), [(RAIN, 45)],
     "Darkness falls. On you, mostly."),
    ("BRO", "Bro Chad", MID, USES_IT, 3.4, "Statues/Statue",
     ("zeduvuduri", "3070e0", "d8a880", "hat", "f0f0f0", "sword"),
     ([MINER, ZEDUVUDURI, ZEDUVUDURI], {MINER: 5, ZEDUVUDURI: 6, ARCHER: 2}, 8, 0, 0), [(RAGE, 40)],
     "Do you even lift, bro?"),
    ("SKATER", "Skater Zed", MID, USES_IT, 3.6, "Statues/Statue",
     ("archer", "60c0c0", "e0b890", "hat1", "ff6040", "bow"),
     ([MINER, ARCHER], {MINER: 5, ARCHER: 5, VEZUZIDA: 2}, 8, 0, 0), [(RAIN, 40), (GOLD_RUSH, 60)],
     "Gnarly. Your army, I mean. Gnarly bad."),
    ("NERD", "Nerd Percy", MID, PRO, 3.8, "Statues/Statue",
     ("vorakel", "a0a0d0", "f2d0a8", "helm2", "606080", "thunderstaff"),
     ([MINER, VORAKEL], {MINER: 6, ARCHER: 3, VORAKEL: 3, ZEDUVUDURI: 2}, 8, 0, 0), [(GOLD_RUSH, 45), (RAIN, 50)],
     "I calculated a 97.3 percent chance of your defeat."),
    ("GAMER", "Gamer Pixel", TOP, PRO, 4.5, "Statues/GiantStatue",
     ("giant", "80e040", "e0b890", "helm3", "40ff80", "sword2"),
     ([MINER, ZEDUVUDURI, ARCHER], {MINER: 6, ZEDUVUDURI: 4, ARCHER: 4, GIANT: 1}, 10, 0, 0),
     [(RAGE, 35), (RAIN, 40)],
     "gg ez. Well, not yet. But soon."),
    ("VELTRIX", "Veltrix the Undefeated", TOP, PRO, 5.0, "Statues/GiantStatue",
     ("giant", "b02020", "d8a880", "helm_spartan2", "ffd040", "spear2"),
     ([MINER, VEZUZIDA, ARCHER], {MINER: 6, VEZUZIDA: 5, ARCHER: 4, GIANT: 2}, 12, 0, 0),
     [(MADNESS, 35), (RAIN, 40), (GOLD_RUSH, 50)],
     "Nobody has ever taken the crown from me."),
    ("PRO", "The Pro", TOP, PRO, 4.8, "Statues/Statue",
     ("vezuzida", "202020", "f2d0a8", "helm_general", "c0c0c0", "sword3"),
     ([MINER, ZEDUVUDURI, VEZUZIDA], {MINER: 6, ZEDUVUDURI: 4, VEZUZIDA: 4, VORAKEL: 2}, 11, 0, 0),
     [(RAGE, 35), (MADNESS, 45)],
     "This is my job. You are my Tuesday."),
]

# The rest of the field: easy opponents who fill the bracket around the player's path.
FILLERS = [
    ("FILLER1", "Recruit Aldo", "zeduvuduri", "8c7050", "helm1"),
    ("FILLER2", "Recruit Berta", "archer", "607040", "hood"),
    ("FILLER3", "Recruit Cass", "miner", "a08040", "helm_miner"),
    ("FILLER4", "Recruit Dov", "vezuzida", "705040", "helm_spartan"),
    ("FILLER5", "Recruit Esme", "archer", "506080", "hat"),
    ("FILLER6", "Recruit Finn", "zeduvuduri", "806060", "hood"),
    ("FILLER7", "Recruit Greta", "miner", "708060", "hat1"),
    ("FILLER8", "Recruit Hugo", "vezuzida", "605070", "helm2"),
    ("FILLER9", "Recruit Ilse", "vorakel", "504060", "hood"),
    ("FILLER10", "Recruit Jory", "zeduvuduri", "707070", "helm1"),
]

# Avatars: name, crowns required, perk text (English; the term is "avatar_<name>_description"),
# look (kind, shirt, headgear, tool).
AVATARS = [
    ("Miner", 0, "Miners add a tenth of each full bag at once.", ("miner", "a08040", "helm_miner", "pickaxe")),
    ("Zeduvuduri", 1, "Swordsmen train 20% faster.", ("zeduvuduri", "8c7050", "helm1", "sword")),
    ("Pelthar", 2, "The archer you steer hits 40% harder.", ("archer", "607040", "hood", "bow")),
    ("Vezuzida", 3, "Spears come back to their thrower.", ("vezuzida", "705040", "helm_spartan", "spear")),
    ("Vorakel", 5, "Wizards and Zeus have twice the health; summons bring two minions.",
     ("vorakel", "504060", "hood", "staff")),
    ("Giant", 8, "Giants cost a quarter less, train twice as fast and block every third blow.",
     ("giant", "8c9cbc", "helm3", "club")),
]

# Arenas: level name, title, description, background, upgrade points, statue health each side,
# gold gifts (time s, friendly, enemy, message) for a death match.
LEVELS = [
    ("Meadow", "The Meadow", "Open grass and five mines a side.", "LevelBackgrounds/Grassland", 0, 1400, None),
    ("Dunes", "The Dunes", "Sand and sun; keep your miners moving.", "LevelBackgrounds/Desert", 0, 1500, None),
    ("Hills", "The Hills", "Rolling hills favour the patient.", "LevelBackgrounds/Hills", 0, 1600, None),
    ("Frost", "The Frost", "A cold field for hot tempers.", "LevelBackgrounds/Snow", 0, 1500, None),
    ("Dusk", "The Dusk", "Fight until the sun goes down.", "LevelBackgrounds/Sun", 0, 1700, None),
    ("DeathMatch", "Super Death Match", "Gold rains on both sides. Spend it fast.", "LevelBackgrounds/Night", 0, 1800,
     [(20, 300, 300, "tournament_gift_1"), (60, 500, 500, "tournament_gift_2"), (120, 800, 800, "tournament_gift_3")]),
]

GIFT_TEXTS = {
    "tournament_gift_1": "A gift of 300 gold to both armies!",
    "tournament_gift_2": "A gift of 500 gold to both armies!",
    "tournament_gift_3": "A gift of 800 gold to both armies!",
}


def portrait_name(type_name):
    return type_name[0] + type_name[1:].lower()


def rect(anchor_min, anchor_max, pos, size):
    return {"type": "RectTransform", "fields": {
        "anchorMin": {"x": anchor_min[0], "y": anchor_min[1]}, "anchorMax": {"x": anchor_max[0], "y": anchor_max[1]},
        "anchoredPosition": {"x": pos[0], "y": pos[1]}, "sizeDelta": {"x": size[0], "y": size[1]}}}


def colour(hex_text, alpha=1.0):
    return {"r": round(int(hex_text[0:2], 16) / 255, 3), "g": round(int(hex_text[2:4], 16) / 255, 3),
            "b": round(int(hex_text[4:6], 16) / 255, 3), "a": alpha}


def image(name, pos, size, sprite, tint):
    return {"name": name, "components": [
        rect((0.5, 0.5), (0.5, 0.5), pos, size),
        {"type": "Image", "fields": {"sprite": sprite, "color": colour(tint), "raycastTarget": False}}]}


def portrait(name, kind, shirt, skin, headgear, headgear_tint, tool, backdrop, scale):
    """A head-and-shoulders figure in a 100 x 100 box (times scale), drawn with the soldier looks."""
    s = scale
    parts = [
        image("Backdrop", (0, 0), (100 * s, 100 * s), "", backdrop),
        image("Torso", (0, -30 * s), (56 * s, 44 * s), kind + "_torso", shirt),
        image("ArmLeft", (-32 * s, -32 * s), (14 * s, 36 * s), kind + "_arm", shirt),
        image("ArmRight", (32 * s, -32 * s), (14 * s, 36 * s), kind + "_arm", shirt),
        image("Head", (0, 12 * s), (40 * s, 44 * s), kind + "_head", skin),
        image("Headgear", (0, 32 * s), (46 * s, 20 * s), headgear, headgear_tint),
        image("Tool", (36 * s, -6 * s), (14 * s, 56 * s), tool, "ffffff"),
    ]
    return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (100 * s, 100 * s))],
            "children": parts}


def write(path, doc):
    full = os.path.join(RES, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def personality(type_name, name, tier, skill, rating, statue, army, abilities, taunts, profile, character):
    start, targets, attack, health, gold = army
    return {"name": portrait_name(type_name), "components": [{"type": "Transform"}, {"type": "Personality", "fields": {
        "type": TYPE_NUMBERS[type_name], "userControlSkill": skill, "tier": tier, "rating": rating,
        "name": name, "description": taunts["description"], "statue": statue,
        "statueHealth": health, "startingGold": gold, "aiAttackMilitaryPopulationTarget": attack + ATTACK_DELAY[tier],
        "startingUnits": start,
        # Every kind the arenas allow has a target; a kind the opponent does not use is 0.
        "buildTargets": [{"unitType": k, "numberOfUnit": targets.get(k, 0)}
                         for k in (MINER, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT)],
        "desperationSpawnGroup": {"units": taunts["desperation"]},
        "startOfBattle": taunts["start"], "whenUsingGlobalSpells": taunts["spell"],
        "aiHasAdvantage": taunts["advantage"], "aiHasJustLostAFairBitOfStatueHealth": taunts["hurt"],
        "aiWon": taunts["won"], "aiLost": taunts["lost"],
        "specialAbilities": [{"spell": item, "timeToWaitBetweenCasts": wait} for item, wait in abilities],
        "smallProfilePicture": profile, "largeProfilePicture": character}}]}


def main():
    for folder in ("Personalities", os.path.join("Levels", "Tournament"), "Tournament"):
        shutil.rmtree(os.path.join(RES, folder), ignore_errors=True)

    for type_name, name, tier, skill, rating, statue, look, army, abilities, catch in NAMED:
        kind, shirt, skin, headgear, headgear_tint, tool = look
        p = portrait_name(type_name)
        taunts = {
            "description": "%s, a %s opponent." % (name, ["rising", "seasoned", "top-seeded"][tier]),
            "start": [catch, "Let's see what you've got."],
            "spell": ["Try this on for size!", "A little something from my pocket."],
            "advantage": ["Your statue is looking shaky.", "Almost there!"],
            "hurt": ["That one stung.", "Lucky shot."],
            "won": ["Better luck next tournament.", catch],
            "lost": ["You fought well. This time.", "I'll be back for the crown."],
            "desperation": [ZEDUVUDURI, ZEDUVUDURI, ARCHER] if tier < TOP else [GIANT, ZEDUVUDURI, ARCHER],
        }
        write("Personalities/" + p, personality(type_name, name, tier, skill, rating, statue, army, abilities, taunts,
                                                "Tournament/Profiles/" + p, "Tournament/Characters/" + p + "Full"))
        write("Tournament/Profiles/" + p, portrait(p, kind, shirt, skin, headgear, headgear_tint, tool, "30303a", 1.0))
        write("Tournament/Characters/" + p + "Full",
              portrait(p + "Full", kind, shirt, skin, headgear, headgear_tint, tool, "30303a", 2.0))

    for type_name, name, kind, shirt, headgear in FILLERS:
        p = portrait_name(type_name)
        taunts = {"description": "%s, new to the tournament." % name, "start": ["Good luck!"], "spell": [],
                  "advantage": [], "hurt": [], "won": ["I can't believe I won!"], "lost": ["Well played."],
                  "desperation": []}
        write("Personalities/" + p, personality(type_name, name, BOTTOM, LIMITED, 0.5, "Statues/Statue",
                                                ([MINER], {MINER: 4, ZEDUVUDURI: 2, ARCHER: 1}, 5, 0, 0), [], taunts,
                                                "Tournament/Profiles/" + p, "Tournament/Characters/" + p + "Full"))
        write("Tournament/Profiles/" + p, portrait(p, kind, shirt, "e0b890", headgear, "a0a0a0", "sword", "3a3a30", 1.0))
        write("Tournament/Characters/" + p + "Full",
              portrait(p + "Full", kind, shirt, "e0b890", headgear, "a0a0a0", "sword", "3a3a30", 2.0))

    for name, crowns, perk, (kind, shirt, headgear, tool) in AVATARS:
        write("Tournament/Profiles/" + name, portrait(name, kind, shirt, "f2d0a8", headgear, "c0c0c0", tool, "203040", 1.0))
        write("Tournament/Characters/" + name + "Full",
              portrait(name + "Full", kind, shirt, "f2d0a8", headgear, "c0c0c0", tool, "203040", 2.0))

    levels = []
    for level_name, title, description, background, points, health, gifts in LEVELS:
        fields = {
            "title": "tournament_level_%s_title" % level_name.lower(),
            "description": "tournament_level_%s_description" % level_name.lower(),
            "toWin": "level_to_win_statue", "winMessage": "level_win", "backgroundMusic": "BattleMusic",
            "levelType": 0, "goldDistrubtionType": 0,
            "friendlyTeam": {"statue": "Statues/MainStatue", "statueHealth": health, "startingGold": 700,
                             "aiAttackMilitaryPopulationTarget": 8,
                             # Read only by the commander that plays the player's side under
                             # --autoplay: a plain infantry army it handles well.
                             "buildTargets": [{"unitType": k, "numberOfUnit": n} for k, n in
                                              ((MINER, 6), (ZEDUVUDURI, 6), (ARCHER, 3), (VEZUZIDA, 3),
                                               (VORAKEL, 0), (GIANT, 0))],
                             "unitTypes": [MINER, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT],
                             "startingUnits": [MINER, MINER]},
            # The opponent's statue and purse start smaller: its own perks (a steered unit,
            # battle items, reinforcements when hurt) make up the difference.
            "enemyTeam": {"statue": "Statues/Statue", "statueHealth": int(health * 0.7), "startingGold": 300,
                          "aiAttackMilitaryPopulationTarget": 6,
                          "unitTypes": [MINER, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT],
                          "startingUnits": [MINER]},
            "backgroundPrefab": background,
        }
        kind = "TournamentLevel"
        if gifts:
            kind = "SuperDeathMatchLevel"
            fields["goldGifts"] = [{"time": t, "friendlyAmount": f, "enemyAmount": e, "message": m}
                                   for t, f, e, m in gifts]
        write("Levels/Tournament/" + level_name, {"name": level_name, "tag": "Level", "components": [
            {"type": "Transform"}, {"type": kind, "fields": fields}]})
        levels.append({"levelTitle": fields["title"], "levelName": level_name, "upgradePoints": points,
                       "levelDescription": fields["description"]})

    avatars = [{"crownsRequired": c, "name": n, "description": "avatar_%s_description" % n.lower()}
               for n, c, _, _ in AVATARS]
    with open(os.path.join(RES, "TournamentData.json"), "w") as f:
        json.dump({"name": "TournamentData", "components": [{"type": "Transform"}, {"type": "TournamentData", "fields": {
            "avatars": avatars, "levels": levels}}]}, f, indent=1)
        f.write("\n")

    # The texts of the terms above, in English (the other languages fall back to it).
    terms = {}
    for level_name, title, description, *_ in LEVELS:
        terms["tournament_level_%s_title" % level_name.lower()] = title
        terms["tournament_level_%s_description" % level_name.lower()] = description
    for name, _, perk, _ in AVATARS:
        terms["avatar_%s_description" % name.lower()] = perk
    terms.update(GIFT_TEXTS)
    with open(os.path.join(ROOT, "assets", "Localization", "tournament_data.json"), "w") as f:
        json.dump({"terms": {k: [v] * 5 for k, v in terms.items()}}, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
