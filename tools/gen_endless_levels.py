#!/usr/bin/env python3
# Writes the endless modes' data from the tables below: the night level templates
# ("Levels/Zizodud Uduvo/EndlessDeads", "Levels/Zizodud Uduvo/EndlessSpartas") with their wave
# tables, the night background with its stars, the rain foreground, the moon, the pooled
# lightning bolt ("Effects/Lightning"), the HUD tables of the new-kind pop-up and the survivors
# cards, and the endless texts (assets/Localization/endless.json). Its output is committed like
# any other data; edit the tables and run it again (python3 tools/gen_endless_levels.py).
# The choices are written down in tools/gen_endless_levels.md.
import json, os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', 'assets', 'Resources')
TEXTS = os.path.join(HERE, '..', 'assets', 'Localization', 'endless.json')

# Unit kinds by number.
MINER, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT = 6, 1, 2, 3, 4, 5
ZOMBIE, ZOMBIE_RISER, ZOMBIE_TANK, ZOMBIE_THROWER, ZOMBIE_RUNNER, ZOMBIE_RISER_CRAWLER = 15, 16, 17, 18, 19, 20
ZOMBIE_KAI, ZOMBIE_LEADER, ZOMBIE_TANK_LEADER, VEZUZIDA_KELDRIN = 21, 23, 24, 25
ZEDUVUDURI_ENDLESS_DEADS, ZOMBIE_TANK_SUMMON, ZOMBIE_RIDER = 26, 28, 29

# ---- the tables ----

# Rating cost of one undead of each kind that waves buy with rating (leaders and the giant Kai
# come outside the rating). A night-0 wave of rating 50-80 is 10-16 plain zombies.
WAVE_UNITS = [
    (ZOMBIE, 5), (ZOMBIE_RISER, 6), (ZOMBIE_RISER_CRAWLER, 5), (ZOMBIE_THROWER, 8),
    (ZOMBIE_RUNNER, 6), (ZOMBIE_TANK, 25), (ZOMBIE_TANK_SUMMON, 40), (ZOMBIE_RIDER, 30),
]

# The two modes: template name, title term, music by night, statue health, scaling.
MODES = [
    {"name": "EndlessDeads", "component": "EndlessDeads", "title": "Zizodud Uduvo",
     "music": ["BattleMusic"], "statueHealth": 3000, "scalingFactor": 1.2, "scalingPeriod": 1},
    {"name": "EndlessSpartas", "component": "EndlessSpartas", "title": "Endless Spartas",
     "music": ["BattleMusic"], "statueHealth": 3000, "scalingFactor": 1.25, "scalingPeriod": 1},
]
PLAYER_KINDS = [MINER, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT]

# The new-kind pop-up: kind, title (shown as written), sprite of the alert and of the pop-up.
NEW_KINDS = [
    (ZOMBIE, "Zombie", "Zombie"), (ZOMBIE_RISER, "Riser", "ZombieRiser"), (ZOMBIE_THROWER, "Thrower", "ZombieThrower"),
    (ZOMBIE_RUNNER, "Runner", "ZombieRunner"), (ZOMBIE_TANK, "Tank", "ZombieTank"), (ZOMBIE_KAI, "Kai", "ZombieKai"),
    (ZOMBIE_LEADER, "Leader", "ZombieLeader"), (ZOMBIE_TANK_LEADER, "Tank Leader", "ZombieTankLeader"),
    (ZOMBIE_TANK_SUMMON, "Summoner", "ZombieTankSummon"), (ZOMBIE_RIDER, "Rider", "ZombieRider"),
]
# English descriptions and tips of each kind, in NEW_KINDS order.
NEW_KIND_TEXTS = [
    ("Slow and clumsy, but it does not stop.", "Knocked down once, it crawls on. Aim for the head."),
    ("Climbs out of the ground, even among your army.", "Keep a few soldiers near the statue."),
    ("Throws guts from afar.", "Archers and a charge take it down."),
    ("Fast: it is at your wall before the others.", "Spears in front stop it."),
    ("Huge and hard to bring down.", "Stun it and let the archers work."),
    ("A giant of the dead. Barricades do not stop it.", "Everything you have, at once."),
    ("Leads the dead; stuns do not hold it.", "Kill it first and the rest falter."),
    ("A tank that leads.", "Giants trade blows with it best."),
    ("Raises risers around itself.", "Reach it before its risers reach you."),
    ("Rides down your line.", "A wall of shields holds it."),
]
# The survivors cards: kind and kinds counted on the same card.
SURVIVOR_CARDS = [
    (MINER, []), (ZEDUVUDURI, [ZEDUVUDURI_ENDLESS_DEADS]), (ARCHER, []), (VEZUZIDA, [VEZUZIDA_KELDRIN]),
    (VORAKEL, []), (GIANT, []),
]
# The screens' terms in English, Spanish, French, German, Portuguese ("Night", "Survivors",
# "You have survived for" and "nights" are in the shared table, "Continue" in the tournament's,
# "Yes" in the campaign's).
TERMS = {
    "New game": ["New game", "Nueva partida", "Nouvelle partie", "Neues Spiel", "Novo jogo"],
    "Leaderboard": ["Leaderboard", "Clasificación", "Classement", "Rangliste", "Classificação"],
    "Main menu": ["Main menu", "Menú principal", "Menu principal", "Hauptmenü", "Menu principal"],
    "Zizodud Uduvo": ["Zizodud Uduvo"] * 5,
    "Endless Spartas": ["Endless Spartas"] * 5,
}


def vec(x, y, z):
    return {"x": x, "y": y, "z": z}


def color(r, g, b, a=1):
    return {"r": r, "g": g, "b": b, "a": a}


def sprite(name, sprite_name, rgb, size, pos, layer="Background", alpha=1):
    return {"name": name, "components": [
        {"type": "Transform", "fields": {"localPosition": vec(*pos)}},
        {"type": "SpriteRenderer", "fields": {"sprite": sprite_name, "sortingLayerName": layer,
                                              "color": color(*rgb, alpha), "size": {"x": size[0], "y": size[1]}}}]}


def level(mode):
    fields = {
        "title": mode["title"], "description": "endless_description", "toWin": "endless_to_win",
        "winMessage": "endless_win", "backgroundMusic": "BattleMusic",
        "levelType": 0, "goldDistrubtionType": 0,
        "friendlyTeam": {"statue": "Statues/MainStatue", "statueHealth": mode["statueHealth"], "startingGold": 500,
                         "unitTypes": PLAYER_KINDS, "startingUnits": []},
        # The undead have no base: no statue, no gold, nothing to build; the night sends them.
        "enemyTeam": {"statue": "", "statueHealth": 0, "startingGold": 0, "unitTypes": [], "startingUnits": []},
        "backgroundPrefab": "LevelBackgrounds/EndlessNight",
        "foregroundPrefab": "LevelBackgrounds/EndlessNightForeground",
        "scalingFactor": mode["scalingFactor"], "scalingPeriod": mode["scalingPeriod"],
        "sunPositionBeforeRising": vec(6, -3, 20), "sunPositionEnd": vec(6, 3.2, 20),
        "nightTime": 180,
        "waveUnits": [{"unitType": k, "value": v, "levelBeforeCanBeSeen": 0, "maxNumber": 0} for k, v in WAVE_UNITS],
        "endlessLevelMusic": mode["music"],
    }
    return {"name": mode["name"], "tag": "Level",
            "components": [{"type": "Transform"}, {"type": mode["component"], "fields": fields}]}


def night_background():
    stars = [sprite(f"Star{i}", "Star", (1, 1, 0.9), (0.12, 0.12), (-36 + 7.3 * i, 2.0 + (i * 37 % 10) / 4.0, 9.5))
             for i in range(11)]
    return {"name": "EndlessNight", "components": [
        {"type": "Transform"}, {"type": "EndlessDeadsNightBackground", "fields": {"stars": "Stars"}}],
        "children": [sprite("Sky", "Sky", (0.12, 0.14, 0.3), (80, 14), (0, 1, 10)),
                     sprite("Ground", "Ground", (0.09, 0.1, 0.16), (80, 4), (0, -5, 9)),
                     {"name": "Stars", "components": [{"type": "Transform"}], "children": stars}]}


def night_foreground():
    # 58 wide: the foreground's extent places the screen edges, and this keeps them at +-30.
    rain = {"name": "Rain", "components": [
        {"type": "Transform", "fields": {"localPosition": vec(0, 4, 0)}}, {"type": "Rain"},
        {"type": "ParticleSystem", "fields": {"startLifetime": 1.2, "startSpeed": 1, "gravityModifier": 1,
                                              "maxParticles": 60, "burstCount": 30, "startSize": 0.04,
                                              "playOnAwake": True, "startColor": color(0.7, 0.75, 0.9, 0.6)}}]}
    return {"name": "EndlessNightForeground", "components": [{"type": "Transform"}],
            "children": [sprite("Mist", "Ground", (0.2, 0.22, 0.3), (58, 0.6), (0, -5.3, -5), "Stage", 0.5), rain]}


def moon():
    m = sprite("Moon", "Sun", (0.85, 0.88, 1.0), (1.3, 1.3), (-5, 3, 19.5), "Background")
    return {"name": "Moon", "components": m["components"]}


def pooled_lightning():
    with open(os.path.join(ROOT, 'Lightning', 'Lightning.json')) as f:
        bolt = json.load(f)
    bolt["name"] = "Lightning"
    for c in bolt["components"]:
        if c["type"] == "Lightning":
            c["fields"]["ColorLightning"] = color(0.55, 0.65, 1.0)
            c["fields"]["SortingLayer"] = "Background"
    return bolt


def new_unit_menu():
    units = []
    for (kind, title, art), _ in zip(NEW_KINDS, NEW_KIND_TEXTS):
        units.append({"type": kind, "title": title, "description": f"endless_{art}_description",
                      "points": f"endless_{art}_points", "notificationImage": art, "actionImage": art})
    return {"name": "EndlessDeadsNewUnitMenu", "components": [
        {"type": "Transform"}, {"type": "EndlessDeadsNewUnitMenu", "fields": {"units": units}}]}


def survivors_display():
    cards = [{"type": k, "smuggledInTypes": s, "sprite": f"Card{k}"} for k, s in SURVIVOR_CARDS]
    return {"name": "EndlessDeadSurvivorsDisplay", "components": [
        {"type": "Transform"}, {"type": "EndlessDeadSurvivorsDisplay", "fields": {"unitsToShow": cards}}]}


def texts():
    terms = dict(TERMS)
    for (kind, title, art), (description, points) in zip(NEW_KINDS, NEW_KIND_TEXTS):
        terms[f"endless_{art}_description"] = [description] * 5
        terms[f"endless_{art}_points"] = [points] * 5
    terms["endless_description"] = ["Hold out until dawn. Your survivors fight on the next night."] * 5
    terms["endless_to_win"] = ["Survive the night"] * 5
    terms["endless_win"] = ["Dawn!"] * 5
    return {"terms": terms}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(data, f, indent=4, ensure_ascii=False)
        f.write("\n")


def main():
    for mode in MODES:
        write(os.path.join(ROOT, 'Levels', 'Zizodud Uduvo', mode["name"] + '.json'), level(mode))
    write(os.path.join(ROOT, 'LevelBackgrounds', 'EndlessNight.json'), night_background())
    write(os.path.join(ROOT, 'LevelBackgrounds', 'EndlessNightForeground.json'), night_foreground())
    write(os.path.join(ROOT, 'LevelBackgrounds', 'Moon.json'), moon())
    write(os.path.join(ROOT, 'Effects', 'Lightning.json'), pooled_lightning())
    write(os.path.join(ROOT, 'Data', 'Endless', 'EndlessDeadsNewUnitMenu.json'), new_unit_menu())
    write(os.path.join(ROOT, 'Data', 'Endless', 'EndlessDeadSurvivorsDisplay.json'), survivors_display())
    write(TEXTS, texts())


if __name__ == '__main__':
    main()
