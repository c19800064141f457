#!/usr/bin/env python3
# Writes the campaign's level templates assets/Resources/Levels/Level2.json .. Level489.json, the
# template of the generated levels (Level1111), the first battle with its guided steps
# (Tutorial), the free arena (Arena), the boss statue, the level backgrounds and the sun, from
# the rules below. Level1.json is written by hand and left alone. Its output is committed like
# any other data; edit the rules and run it again (python3 tools/gen_campaign_levels.py).
# The choices are written down in assets/Resources/Levels/README.md.
import json, os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Resources')
LEVELS = os.path.join(ROOT, 'Levels')
BACKGROUNDS = os.path.join(ROOT, 'LevelBackgrounds')
STATUES = os.path.join(ROOT, 'Statues')
for d in (LEVELS, BACKGROUNDS, STATUES):
    os.makedirs(d, exist_ok=True)

# Unit kinds by number.
MINION, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT, MINER = 0, 1, 2, 3, 4, 5, 6
ZEDUVUDURI_GENERAL, GIANT_BOSS, GIANT_LEADER, VEZUZIDA_GOLD, VEZUZIDA_ELITE, ARCHER_ELITE = 8, 9, 10, 11, 12, 13
ZOMBIE, ZOMBIE_RISER, ZOMBIE_TANK, ZOMBIE_THROWER, ZOMBIE_RUNNER, ZOMBIE_RISER_CRAWLER = 15, 16, 17, 18, 19, 20
ZOMBIE_KAI, OLMIRA, ZOMBIE_LEADER, ZOMBIE_TANK_LEADER, VEZUZIDA_KELDRIN = 21, 22, 23, 24, 25
ZEDUVUDURI_ENDLESS_DEADS, THANOS_LEADER, ZOMBIE_TANK_SUMMON, ZOMBIE_RIDER, ZEUS = 26, 27, 28, 29, 30

# Level and gold types by number.
STANDARD, DEFENCE, LAST_MAN_STANDING = 0, 1, 4
GOLD_STANDARD, GOLD_NONE, GOLD_RUSH, GOLD_LIMITED = 0, 1, 2, 3

LAST_TEMPLATE_LEVEL = 489

# ---- the rules ----

# The kinds the player may build, from the level on which the unit-unlock screen shows them
# (archer and castle archers 2, swordsman 4, spearman 5, wizard 7, giant 10); Zeus has no
# unlock screen and joins at 30. The miner is always there.
FRIENDLY_UNLOCKS = [(1, MINER), (2, ARCHER), (4, ZEDUVUDURI), (5, VEZUZIDA), (7, VORAKEL), (10, GIANT), (30, ZEUS)]
# The enemy commander buys the same kinds a few levels after the player has them, so each new
# soldier is first met in the player's own hands.
ENEMY_UNLOCKS = [(1, MINER), (1, ZEDUVUDURI), (5, ARCHER), (7, VEZUZIDA), (10, VORAKEL), (15, GIANT), (35, ZEUS)]
# Build targets of the enemy commander per kind at the first and the last authored level.
ENEMY_TARGETS = {MINER: (3, 7), ZEDUVUDURI: (3, 10), ARCHER: (2, 8), VEZUZIDA: (2, 8), VORAKEL: (1, 4),
                 GIANT: (1, 4), ZEUS: (1, 3)}
# Soldiers that only come as reinforcements (spawn groups), from the given level on.
REINFORCEMENT_UNLOCKS = [(6, MINION), (25, ZEDUVUDURI_GENERAL), (40, ARCHER_ELITE), (55, VEZUZIDA_ELITE),
                         (90, VEZUZIDA_GOLD), (110, OLMIRA), (130, VEZUZIDA_KELDRIN),
                         (160, ZEDUVUDURI_ENDLESS_DEADS), (200, GIANT_LEADER), (300, THANOS_LEADER)]
# Two nights in the campaign: undead come with the reinforcements.
NIGHTS = [(170, 189), (370, 389)]
UNDEAD_UNLOCKS = [(170, ZOMBIE), (171, ZOMBIE_RUNNER), (172, ZOMBIE_THROWER), (173, ZOMBIE_RISER),
                  (174, ZOMBIE_RISER_CRAWLER), (176, ZOMBIE_TANK), (178, ZOMBIE_KAI), (181, ZOMBIE_LEADER),
                  (184, ZOMBIE_TANK_LEADER), (375, ZOMBIE_RIDER), (380, ZOMBIE_TANK_SUMMON)]
# Point weight of a reinforcement kind: heavy kinds take the room of several soldiers.
HEAVY = {GIANT: 4, VORAKEL: 2, GIANT_LEADER: 6, THANOS_LEADER: 8, ZOMBIE_TANK: 3, ZOMBIE_KAI: 3,
         ZOMBIE_LEADER: 4, ZOMBIE_TANK_LEADER: 5, ZOMBIE_RIDER: 6, ZOMBIE_TANK_SUMMON: 6, OLMIRA: 2,
         VEZUZIDA_KELDRIN: 2, ZEDUVUDURI_ENDLESS_DEADS: 2}

# The scripted levels and the boss battles, by level number.
SCRIPTED = {3: 'AmbushLevel', 8: 'ZeduvuduriCounterLevel', 15: 'LastAmbushLevel', 20: 'GiantBossLevel',
            140: 'ZeduvuduriCounterLevel', 240: 'LastAmbushLevel', 250: 'GiantBossLevel', 489: 'GiantBossLevel'}

BACKGROUND_BANDS = ['Grassland', 'Hills', 'Desert', 'Snow']


def progress(n):
    """0 at level 2, 1 at the last authored level."""
    return max(0.0, min(1.0, (n - 2) / (LAST_TEMPLATE_LEVEL - 2)))


def lerp(a, b, t):
    return a + (b - a) * t


def round_to(v, step):
    return int(step * round(v / step))


def unlocked(table, n):
    return [k for lvl, k in table if lvl <= n]


def is_night(n):
    return any(a <= n <= b for a, b in NIGHTS)


def level_type(n):
    if n in SCRIPTED:
        return STANDARD, GOLD_STANDARD
    if n >= 12 and n % 25 == 12:
        return LAST_MAN_STANDING, GOLD_NONE
    if n >= 16 and n % 10 == 6:
        return STANDARD, GOLD_RUSH
    if n >= 9 and n % 10 == 9:
        return STANDARD, GOLD_LIMITED
    return STANDARD, GOLD_STANDARD


def background(n):
    if is_night(n):
        return 'LevelBackgrounds/Night'
    return 'LevelBackgrounds/' + BACKGROUND_BANDS[(n // 50) % len(BACKGROUND_BANDS)]


def pick(pool, count, seed, budget_weighted=True):
    """`count` soldiers' worth from `pool`, walking it from a level-dependent place."""
    units, room, i = [], count, 0
    while room > 0 and pool:
        k = pool[(seed + i * 3) % len(pool)]
        w = HEAVY.get(k, 1) if budget_weighted else 1
        i += 1
        if w > room:
            if i > 4 * len(pool):
                break
            continue
        units.append(k)
        room -= w
    return units


def spawn_groups(n, enemy_kinds):
    if n < 6:
        return []
    p = progress(n)
    groups = 1 + min(5, (n - 6) // 80)
    size = int(round(lerp(2, 10, p)))
    specials = unlocked(REINFORCEMENT_UNLOCKS, n)
    if is_night(n):
        specials = specials[-2:] + unlocked(UNDEAD_UNLOCKS, n)
    basics = [k for k in enemy_kinds if k != MINER]
    out = []
    for i in range(groups):
        units = []
        if specials:
            # The newest reinforcement kinds lead, the older ones take turns.
            lead = specials[-1 - ((n + i) % min(3, len(specials)))]
            units += [lead] * max(1, (size // 3) // HEAVY.get(lead, 1))
            units += pick(specials, max(1, size // 4), n + i)
        units += pick(basics, max(1, size - sum(HEAVY.get(k, 1) for k in units)), n * 7 + i)
        out.append({"hasSpawned": False, "time": 90 + 75 * i, "units": units})
    return out


def desperation(n, enemy_kinds):
    if n < 12:
        return None
    basics = [k for k in enemy_kinds if k != MINER]
    return {"hasSpawned": False, "time": 0, "units": pick(basics, int(round(lerp(2, 8, progress(n)))), n)}


def team(statue, health, gold, attack_target, kinds, starting, targets=None, groups=None):
    t = {"statue": statue, "statueHealth": health, "startingGold": gold,
         "aiAttackMilitaryPopulationTarget": attack_target, "unitTypes": kinds, "startingUnits": starting}
    if targets:
        t["buildTargets"] = [{"unitType": k, "numberOfUnit": c} for k, c in targets]
    if groups:
        t["spawnGroups"] = groups
    return t


def campaign_level(n):
    p = progress(n)
    ltype, gold = level_type(n)
    friendly_kinds = unlocked(FRIENDLY_UNLOCKS, n)
    enemy_kinds = unlocked(ENEMY_UNLOCKS, n)
    targets = [(k, int(round(lerp(*ENEMY_TARGETS[k], p)))) for k in enemy_kinds]
    enemy_health = round_to(lerp(1500, 6000, p), 50)
    friendly_health = round_to(lerp(1500, 4000, p), 50)
    friendly_gold = round_to(lerp(500, 1000, p), 25)
    enemy_gold = round_to(lerp(400, 1000, p), 25)
    attack_target = int(round(lerp(5, 30, p)))
    enemy_start = [MINER, MINER]
    friendly_start = [MINER, MINER]
    if n >= 60:
        enemy_start += pick([k for k in enemy_kinds if k != MINER], int(lerp(0, 6, p)), n)
    groups = spawn_groups(n, enemy_kinds)
    if ltype == LAST_MAN_STANDING:
        # No mines and no statues: two armies, the last one standing wins.
        army = int(round(lerp(6, 20, p)))
        friendly_start = pick([k for k in friendly_kinds if k != MINER], army, n)
        enemy_start = pick([k for k in enemy_kinds if k != MINER], army + 2, n + 1)
        groups = []
    fields = {
        "title": f"level{n}_title",
        "description": f"level{n}_description",
        "toWin": "level_to_win_last_man" if ltype == LAST_MAN_STANDING else "level_to_win_statue",
        "winMessage": "level_win",
        "tip": "level_tip",
        "levelType": ltype,
        "goldDistrubtionType": gold,
        "friendlyTeam": team("Statues/MainStatue", friendly_health, friendly_gold, 0, friendly_kinds, friendly_start),
        "enemyTeam": team("Statues/GiantStatue" if SCRIPTED.get(n) == 'GiantBossLevel' else "Statues/Statue",
                          enemy_health, enemy_gold, attack_target, enemy_kinds, enemy_start, targets, groups),
        "backgroundPrefab": background(n),
    }
    d = desperation(n, enemy_kinds)
    if d and ltype != LAST_MAN_STANDING:
        fields["desperationSpawnGroup"] = d
    component = SCRIPTED.get(n, 'Level')
    if component == 'AmbushLevel':
        # The ambush: a quiet start, then waves from the right until sunset.
        fields["enemyTeam"]["startingUnits"] = []
        fields["enemyTeam"]["startingGold"] = 0
        fields["enemyTeam"]["spawnGroups"] = [
            {"hasSpawned": False, "time": 5 + 25 * i, "units": [ZEDUVUDURI] * (2 + i)} for i in range(5)]
        fields["friendlyTeam"]["startingGold"] = 300
    if component == 'ZeduvuduriCounterLevel':
        fields["enemyTeam"]["startingUnits"] = [MINER, MINER] + [ZEDUVUDURI] * (4 + n // 20)
    if component == 'GiantBossLevel':
        fields["enemyTeam"]["statueHealth"] = round_to(lerp(2500, 8000, p), 50)
        fields["friendlyTeam"]["startingGold"] = round_to(lerp(900, 1500, p), 25)
    return level_template(f"Level{n}", component, fields)


def level_template(name, component, fields):
    return {"name": name, "tag": "Level", "components": [{"type": "Transform"}, {"type": component, "fields": fields}]}


def generated_template():
    # The armies come from the level generator; these are the sides' other settings.
    fields = {
        "title": "level_generated_title", "description": "level_generated_description",
        "toWin": "level_to_win_statue", "winMessage": "level_win", "tip": "level_tip",
        "levelType": STANDARD, "goldDistrubtionType": GOLD_STANDARD,
        "friendlyTeam": team("Statues/MainStatue", 3000, 800, 0, unlocked(FRIENDLY_UNLOCKS, 999), [MINER, MINER]),
        "enemyTeam": team("Statues/Statue", 6000, 0, 30, unlocked(ENEMY_UNLOCKS, 999), [MINER, MINER],
                          [(k, ENEMY_TARGETS[k][1]) for k in unlocked(ENEMY_UNLOCKS, 999)]),
        "backgroundPrefab": "LevelBackgrounds/Night",
    }
    return level_template("Level1111", "Level", fields)


def tutorial_template():
    # The first battle of a new player: miners and swordsmen against a small enemy.
    fields = {
        "title": "level1_title", "description": "level1_description", "toWin": "level_to_win_statue",
        "winMessage": "level1_win", "levelType": STANDARD, "goldDistrubtionType": GOLD_STANDARD,
        "friendlyTeam": team("Statues/MainStatue", 1500, 200, 0, [MINER, ZEDUVUDURI], []),
        "enemyTeam": team("Statues/Statue", 600, 300, 6, [MINER, ZEDUVUDURI], [MINER],
                          [(MINER, 2), (ZEDUVUDURI, 2)]),
        "backgroundPrefab": "LevelBackgrounds/Grassland",
    }
    return level_template("Tutorial", "Tutorial", fields)


def arena_template():
    # A free battle that nothing ends: both sides build, neither statue's fall decides.
    kinds = unlocked(FRIENDLY_UNLOCKS, 999)
    fields = {
        "title": "arena_title", "description": "arena_description", "toWin": "arena_to_win",
        "levelType": 3, "goldDistrubtionType": GOLD_STANDARD,
        "friendlyTeam": team("Statues/MainStatue", 3000, 1000, 0, kinds, [MINER, MINER]),
        "enemyTeam": team("Statues/Statue", 3000, 1000, 10, kinds, [MINER, MINER],
                          [(k, 3) for k in kinds]),
        "backgroundPrefab": "LevelBackgrounds/Hills",
    }
    return level_template("Arena", "ArenaLevel", fields)


def sprite(name, sprite_name, color, size, pos=(0, 0, 0), active=True, layer="Background"):
    obj = {"name": name, "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": pos[0], "y": pos[1], "z": pos[2]}}},
        {"type": "SpriteRenderer", "fields": {"sprite": sprite_name, "sortingLayerName": layer,
                                              "color": {"r": color[0], "g": color[1], "b": color[2], "a": 1},
                                              "size": {"x": size[0], "y": size[1]}}}]}
    if not active:
        obj["active"] = False
    return obj


BACKGROUND_COLORS = {'Grassland': (0.55, 0.75, 0.95), 'Hills': (0.6, 0.7, 0.85), 'Desert': (0.95, 0.8, 0.55),
                     'Snow': (0.85, 0.9, 0.97), 'Night': (0.12, 0.14, 0.3)}


def write(path, data):
    with open(path, 'w') as f:
        json.dump(data, f, indent=4)
        f.write("\n")


def boss_statue():
    with open(os.path.join(STATUES, 'Statue.json')) as f:
        statue = json.load(f)
    statue["name"] = "GiantStatue"
    children = statue.setdefault("children", [])
    # What the boss level shows when the statue breaks: the crumbling statue, the blast and the
    # giant that was inside it (a figure only; the boss that fights is a soldier of its own).
    children.append(sprite("BreakApart", "StatueBroken", (0.6, 0.58, 0.52), (2.2, 2.0), (0, 1.0, 0), False, "Stage"))
    children.append({"name": "Explosion", "active": False, "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 1.6, "z": 0}}},
        {"type": "ParticleSystem"}]})
    children.append(sprite("GiantInside", "Giant", (0.55, 0.45, 0.4), (2.4, 3.6), (0, 1.8, 0), False, "Stage"))
    return statue


def main():
    for n in range(2, LAST_TEMPLATE_LEVEL + 1):
        write(os.path.join(LEVELS, f"Level{n}.json"), campaign_level(n))
    write(os.path.join(LEVELS, "Level1111.json"), generated_template())
    write(os.path.join(LEVELS, "Tutorial.json"), tutorial_template())
    write(os.path.join(LEVELS, "Arena.json"), arena_template())
    for name, color in BACKGROUND_COLORS.items():
        write(os.path.join(BACKGROUNDS, name + ".json"),
              {"name": name, "components": [{"type": "Transform"}],
               "children": [sprite("Sky", "Sky", color, (80, 14), (0, 1, 10)),
                            sprite("Ground", "Ground", tuple(c * 0.6 for c in color), (80, 4), (0, -5, 9))]})
    sun = sprite("Sun", "Sun", (1, 0.6, 0.2), (1.6, 1.6), (6, 3, 10), layer="Stage")
    write(os.path.join(BACKGROUNDS, "Sun.json"), {"name": "Sun", "components": sun["components"]})
    write(os.path.join(STATUES, "GiantStatue.json"), boss_statue())


if __name__ == '__main__':
    main()
