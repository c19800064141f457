#!/usr/bin/env python3
# Writes the unit templates, the statue, the selection effects and the unit skeletons under
# assets/ from the tables below. Its output is committed like any other data; edit the tables
# and run it again (python3 tools/gen_unit_assets.py) to change them.
import json, os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')
SKEL = os.path.join(ROOT, 'Skeletons')
RES = os.path.join(ROOT, 'Resources')
os.makedirs(SKEL, exist_ok=True)
os.makedirs(os.path.join(RES, 'Units'), exist_ok=True)
os.makedirs(os.path.join(RES, 'Statues'), exist_ok=True)
os.makedirs(os.path.join(RES, 'Effects'), exist_ok=True)


def write_template(path, data):
    with open(path, 'w') as f:
        json.dump(data, f, indent=4)
        f.write("\n")


def r(v):
    return round(v, 4)


def rot(*keys):
    return [{"time": r(t), "value": r(v)} for t, v in keys]


def tr(*keys):
    return [{"time": r(t), "x": r(x), "y": r(y)} for t, x, y in keys]


def snd(t, name, vol=0.0):
    e = {"name": "Sound", "time": r(t), "string": name}
    if vol:
        e["float"] = vol
    return e


class Kind:
    def __init__(self, name, s, weapon, tint):
        self.name, self.s, self.weapon, self.tint = name, s, weapon, tint
        self.anims = []

    def add(self, name, duration, bones, events=()):
        a = {"name": name, "duration": r(duration), "bones": bones}
        if events:
            a["events"] = sorted(events, key=lambda e: e["time"])
        self.anims.append(a)


def base_animations(k, step_sound=True, run_d=0.6, attack_specs=(), extra=None):
    s = k.s
    n = k.name
    # Standing: a slow breath.
    k.add(f"{n}-Stand", 1.2, {
        "torso": {"translate": tr((0, 0, 0), (0.6, 0, -0.012 * s), (1.2, 0, 0))},
        "arm_front": {"rotate": rot((0, 0), (0.6, 3), (1.2, 0))},
        "arm_back": {"rotate": rot((0, 0), (0.6, -3), (1.2, 0))},
    })
    # Running: legs and arms swing in opposition, a footstep each stride.
    d = run_d
    k.add(f"{n}-Run", d, {
        "leg_front": {"rotate": rot((0, 28), (d / 2, -28), (d, 28))},
        "leg_back": {"rotate": rot((0, -28), (d / 2, 28), (d, -28))},
        "arm_front": {"rotate": rot((0, -22), (d / 2, 22), (d, -22))},
        "arm_back": {"rotate": rot((0, 22), (d / 2, -22), (d, 22))},
        "hip": {"translate": tr((0, 0, 0), (d / 4, 0, 0.03 * s), (d / 2, 0, 0), (3 * d / 4, 0, 0.03 * s), (d, 0, 0))},
    }, [snd(d / 4, "Step"), snd(3 * d / 4, "Step")] if step_sound else [])
    # Swings: wind up, strike at the hit time, recover.
    for name, dur, hit, sound, reach in attack_specs:
        k.add(name, dur, {
            "arm_front": {"rotate": rot((0, 0), (hit * 0.7, 110 * reach), (hit, -45), (dur, 0))},
            "torso": {"rotate": rot((0, 0), (hit * 0.7, 8), (hit, -10), (dur, 0))},
            "leg_front": {"rotate": rot((0, 0), (hit, 12), (dur, 0))},
        }, [snd(hit * 0.8, sound), {"name": "Hit", "time": r(hit)}])
    # Deaths: fall backwards, or forwards.
    for name, sign in ((f"{n}-Death1", 1), (f"{n}-Death2", -1)):
        k.add(name, 1.2, {
            "torso": {"rotate": rot((0, 0), (0.5, 88 * sign), (1.2, 90 * sign))},
            "hip": {"translate": tr((0, 0, 0), (0.5, 0, -0.42 * s), (1.2, 0, -0.45 * s))},
            "leg_front": {"rotate": rot((0, 0), (0.5, 70 * sign), (1.2, 80 * sign))},
            "leg_back": {"rotate": rot((0, 0), (0.5, 60 * sign), (1.2, 75 * sign))},
        })
    # Knocked down by a stun, then back up.
    k.add(f"{n}-Fall", 1.6, {
        "torso": {"rotate": rot((0, 0), (0.3, 85), (1.1, 85), (1.6, 0))},
        "hip": {"translate": tr((0, 0, 0), (0.3, 0, -0.42 * s), (1.1, 0, -0.42 * s), (1.6, 0, 0))},
    })
    # Idle: a look around.
    k.add(f"{n}-Idle", 2.0, {
        "head": {"rotate": rot((0, 0), (0.5, 15), (1.0, 0), (1.5, -12), (2.0, 0))},
        "arm_front": {"rotate": rot((0, 0), (1.0, 20), (2.0, 0))},
    })
    # Shared names: cheer, the player's take-over, head shots.
    k.add("Cheering", 1.0, {
        "arm_front": {"rotate": rot((0, 0), (0.25, 160), (0.5, 140), (0.75, 160), (1.0, 0))},
        "arm_back": {"rotate": rot((0, 0), (0.25, 150), (0.5, 130), (0.75, 150), (1.0, 0))},
        "hip": {"translate": tr((0, 0, 0), (0.25, 0, 0.12 * s), (0.5, 0, 0), (0.75, 0, 0.12 * s), (1.0, 0, 0))},
    })
    k.add("Control-Unit1", 0.8, {
        "arm_front": {"rotate": rot((0, 0), (0.3, 150), (0.6, 150), (0.8, 0))},
    }, [snd(0.3, "Ready")])
    for name, sign, neck in (("Death-Headshot", 1, 40), ("Death-Headshot-Forward", -1, -40),
                             ("Death-Headshot-Spear", 1, 55), ("Death-Headshot-Vezuzida-Spear", 1, 60),
                             ("Death-Headshot-Forward-Spear", -1, -55)):
        k.add(name, 1.0, {
            "head": {"rotate": rot((0, 0), (0.15, neck), (1.0, neck))},
            "torso": {"rotate": rot((0, 0), (0.45, 88 * sign), (1.0, 90 * sign))},
            "hip": {"translate": tr((0, 0, 0), (0.45, 0, -0.45 * s), (1.0, 0, -0.45 * s))},
        })
    if extra:
        extra(k)


def block_animations(k, block_names, with_run=True):
    s = k.s
    n = k.name
    for i, name in enumerate(block_names):
        k.add(name, 0.4, {"arm_front": {"rotate": rot((0, 70 + 15 * i), (0.4, 70 + 15 * i))},
                          "arm_back": {"rotate": rot((0, 50), (0.4, 50))}})
    k.add(f"{n}-Block-Neutral", 0.25, {"arm_front": {"rotate": rot((0, 70), (0.25, 0))}})
    k.add(f"{n}-Stand-Block", 0.8, {
        "arm_front": {"rotate": rot((0, 70), (0.8, 70))},
        "torso": {"translate": tr((0, 0, 0), (0.4, 0, -0.01 * s), (0.8, 0, 0))},
    })
    if with_run:
        d = 0.7
        k.add(f"{n}-Run-Block", d, {
            "leg_front": {"rotate": rot((0, 20), (d / 2, -20), (d, 20))},
            "leg_back": {"rotate": rot((0, -20), (d / 2, 20), (d, -20))},
            "arm_front": {"rotate": rot((0, 70), (d, 70))},
        }, [snd(d / 4, "Step"), snd(3 * d / 4, "Step")])


def skeleton(k, slots_extra):
    s = k.s
    bones = [
        {"name": "root"},
        {"name": "hip", "parent": "root", "y": r(0.55 * s)},
        {"name": "torso", "parent": "hip", "length": r(0.5 * s)},
        {"name": "head", "parent": "torso", "y": r(0.5 * s), "length": r(0.22 * s)},
        {"name": "arm_back", "parent": "torso", "x": r(-0.03 * s), "y": r(0.43 * s), "length": r(0.38 * s)},
        {"name": "arm_front", "parent": "torso", "x": r(0.03 * s), "y": r(0.43 * s), "length": r(0.38 * s)},
        {"name": "hand_front", "parent": "arm_front", "y": r(-0.36 * s)},
        {"name": "leg_back", "parent": "hip", "x": r(-0.06 * s), "length": r(0.55 * s)},
        {"name": "leg_front", "parent": "hip", "x": r(0.06 * s), "length": r(0.55 * s)},
    ]
    extra_bones = slots_extra.get("bones", [])
    for b in bones:
        if b["name"] in slots_extra.get("parents", {}):
            b["parent"] = slots_extra["parents"][b["name"]]
            b.pop("x", None)
            b.pop("y", None)
    # Bones must come after their parents: extra bones that parent existing ones go first.
    moved = set(slots_extra.get("parents", {}))
    at = next((i for i, b in enumerate(bones) if b["name"] in moved), len(bones))
    bones[at:at] = extra_bones
    slots = [
        {"name": "root", "bone": "root"},
        {"name": "leg_back", "bone": "leg_back", "attachment": "leg"},
        {"name": "arm_back", "bone": "arm_back", "attachment": "arm"},
        {"name": "Quiver1", "bone": "torso", "attachment": slots_extra.get("Quiver1")},
        {"name": "bag", "bone": "torso", "attachment": slots_extra.get("bag")},
        {"name": "torso", "bone": "torso", "attachment": "torso"},
        {"name": "leg_front", "bone": "leg_front", "attachment": "leg"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "helm", "bone": "head", "attachment": slots_extra.get("helm")},
        {"name": "weapon", "bone": "hand_front", "attachment": k.weapon},
        {"name": "Arrow1", "bone": "hand_front", "attachment": slots_extra.get("Arrow1")},
        {"name": "arm_front", "bone": "arm_front", "attachment": "arm"},
        {"name": "Swoosh", "bone": "hand_front"},
    ]
    for sl in slots:
        if sl.get("attachment") is None:
            sl.pop("attachment", None)

    def region(sprite, x, y, w, h, color=None, rotation=0):
        a = {"sprite": sprite, "x": r(x * s), "y": r(y * s), "width": r(w * s), "height": r(h * s)}
        if rotation:
            a["rotation"] = rotation
        if color:
            a["color"] = color
        return a

    low = k.name.lower()
    body = {
        "leg_back": {"leg": region(f"{low}_leg", 0, -0.27, 0.12, 0.55)},
        "arm_back": {"arm": region(f"{low}_arm", 0, -0.19, 0.1, 0.38)},
        "torso": {"torso": region(f"{low}_torso", 0, 0.25, 0.3, 0.5)},
        "leg_front": {"leg": region(f"{low}_leg", 0, -0.27, 0.12, 0.55)},
        "head": {"head": region(f"{low}_head", 0, 0.11, 0.22, 0.22)},
        "arm_front": {"arm": region(f"{low}_arm", 0, -0.19, 0.1, 0.38)},
    }
    default = {
        "root": {"Starwdropshadow": region("Star", 0, 1.45, 0.3, 0.3),
                 "StarEnemy": region("EnemyStar", 0, 1.45, 0.3, 0.3)},
        "Swoosh": {"swoosh": region("swoosh", 0.2, 0, 0.5, 0.2)},
    }
    default.update(body)
    for slot, names in slots_extra.get("attachments", {}).items():
        default.setdefault(slot, {}).update({nm: region(*spec) for nm, spec in names.items()})
    # The enemy skin: the same parts, tinted.
    enemy = {slot: {nm: dict(a, color=k.tint) for nm, a in atts.items()} for slot, atts in body.items()}
    data = {
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": default}, {"name": "Enemy", "attachments": enemy}],
        "events": [{"name": "Hit"}, {"name": "Mine"}, {"name": "Cast"}, {"name": "Sound", "string": ""}],
        "animations": k.anims,
        "defaultMix": 0.1,
    }
    with open(os.path.join(SKEL, k.name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def weapon_set(prefix, w, h, rotation=0, n=3):
    return {f"{prefix}{i}" if i else prefix: (f"{prefix}{i}" if i else prefix, 0.05, -0.1, w, h, None, rotation)
            for i in range(n)}


# ---- the kinds ----
ENEMY_TINT = "e07070ff"

miner = Kind("Miner", 1.0, "pickaxe", ENEMY_TINT)
def miner_extra(k):
    # The pickaxe swing: the "Mine" event is the moment the pick strikes the rock.
    for name, dur, hit in (("Miner-Mine1", 1.0, 0.6), ("Miner-Mine2", 1.1, 0.65)):
        k.add(name, dur, {
            "arm_front": {"rotate": rot((0, 0), (hit * 0.75, 130), (hit, -30), (dur, 0))},
            "torso": {"rotate": rot((0, 0), (hit, -14), (dur, 0))},
        }, [snd(hit * 0.8, "PickAxeSwing"), {"name": "Mine", "time": r(hit)}])
base_animations(miner, attack_specs=[("Miner-Attack", 0.9, 0.5, "PickAxeSwing", 1.0)], extra=miner_extra)
# The miner's children: the bag meter over its head (shown for the selected miner; "Fill" is its
# fill image) and the glow of a running gold rush.
MINER_CHILDREN = [
    {"name": "GoldCollectedBar", "active": False, "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 1.55, "z": 0}}}],
     "children": [
        {"name": "Back", "components": [
            {"type": "Transform"},
            {"type": "SpriteRenderer", "fields": {"sprite": "BagMeterBack", "sortingLayerName": "Stage",
                                                  "sortingOrder": 100, "color": {"r": 0.1, "g": 0.1, "b": 0.1, "a": 0.8},
                                                  "size": {"x": 0.5, "y": 0.08}}}]},
        {"name": "Fill", "components": [
            {"type": "Transform"},
            {"type": "Image", "fields": {"sprite": "BagMeterFill", "type": 3, "fillMethod": 0, "fillAmount": 0,
                                         "raycastTarget": False,
                                         "color": {"r": 1, "g": 0.82, "b": 0.2, "a": 1}}}]}]},
    {"name": "Hustle", "active": False, "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0.6, "z": 0}}},
        {"type": "SpriteRenderer", "fields": {"sprite": "MinerHustle", "sortingLayerName": "Stage", "sortingOrder": -1,
                                              "color": {"r": 1, "g": 0.85, "b": 0.2, "a": 0.45},
                                              "size": {"x": 0.9, "y": 1.3}}}]},
]
skeleton(miner, {"bag": "bag", "attachments": {
    "weapon": {"pickaxe": ("pickaxe", 0.05, -0.1, 0.1, 0.45), "pickaxe1": ("pickaxe1", 0.05, -0.1, 0.1, 0.48),
               "pickaxe2": ("pickaxe2", 0.05, -0.1, 0.1, 0.5)},
    "bag": {"bag": ("bag", -0.18, 0.2, 0.2, 0.28), "bag1": ("bag1", -0.19, 0.2, 0.24, 0.32),
            "bag2": ("bag2", -0.2, 0.2, 0.28, 0.36)},
    "helm": {"helm_miner": ("helm_miner", 0, 0.2, 0.24, 0.1)}}})

zed = Kind("Zeduvuduri", 1.0, "sword", ENEMY_TINT)
def zed_extra(k):
    s = k.s
    # The leaps: crouch, fly with the sword raised, strike at "Hit" (inside the first 80 %, the
    # part of the jump that drives the body and deals the jump damage), land.
    for name, dur, hit in (("Zeduvuduri-JumpAttack1", 1.0, 0.5), ("Zeduvuduri-JumpAttack2", 1.1, 0.6)):
        k.add(name, dur, {
            "hip": {"translate": tr((0, 0, 0), (0.15, 0, -0.08 * s), (hit * 0.7, 0, 0.35 * s), (hit, 0, 0.1 * s),
                                    (dur * 0.8, 0, 0), (dur, 0, 0))},
            "arm_front": {"rotate": rot((0, 0), (hit * 0.7, 150), (hit, -50), (dur, 0))},
            "torso": {"rotate": rot((0, 0), (hit * 0.7, 10), (hit, -14), (dur, 0))},
            "leg_front": {"rotate": rot((0, 0), (hit * 0.7, 40), (hit, 10), (dur, 0))},
            "leg_back": {"rotate": rot((0, 0), (hit * 0.7, -30), (dur, 0))},
        }, [snd(0.1, "JumpAttack"), snd(hit * 0.8, "SwordSwing"), {"name": "Hit", "time": r(hit)}])
base_animations(zed, run_d=0.55, attack_specs=[
    ("Zeduvuduri-Attack1", 0.8, 0.4, "SwordSwing", 1.0),
    ("Zeduvuduri-Attack2", 0.9, 0.45, "SwordSwing", 1.1),
    ("Zeduvuduri-Block-Attack", 0.8, 0.4, "SwordSwing", 0.8)], extra=zed_extra)
block_animations(zed, ["Zeduvuduri-Block"])
skeleton(zed, {"attachments": {
    "weapon": {"sword": ("sword", 0.05, -0.15, 0.08, 0.55), "sword1": ("sword1", 0.05, -0.16, 0.09, 0.6),
               "sword2": ("sword2", 0.05, -0.17, 0.1, 0.65), "sword3": ("sword3", 0.05, -0.18, 0.11, 0.7)},
    "helm": {"helm1": ("helm1", 0, 0.18, 0.25, 0.14), "helm2": ("helm2", 0, 0.18, 0.26, 0.16),
             "helm3": ("helm3", 0, 0.19, 0.27, 0.18)}}})

archer = Kind("Archer", 1.0, "bow", ENEMY_TINT)
def archer_extra(k):
    # The bow works on track 1. "Archer-Shoot": the draw up to 0.46 s (the code poses it at
    # drawPower x 0.46 while the track is frozen), held to 0.575 s where a release starts, the
    # arrow leaving at "Hit" (0.6 s), then the bow comes down; lowering a draw without a shot
    # plays from 0.98 s, past the release.
    k.add("Archer-Shoot", 1.1, {
        "arm_front": {"rotate": rot((0, 60), (0.46, 90), (0.575, 90), (0.7, 96), (1.1, 60))},
        "arm_back": {"rotate": rot((0, 60), (0.46, 150), (0.575, 150), (0.62, 80), (1.1, 60))},
    }, [{"name": "Hit", "time": 0.6}])
    # The bow held ready between shots (track 1, looping).
    k.add("Pelthar-Hold", 1.0, {"arm_front": {"rotate": rot((0, 60), (0.5, 63), (1.0, 60))},
                                "arm_back": {"rotate": rot((0, 60), (1.0, 60))}})
    # Running with the bow, and walking forwards or backwards while drawing.
    for name, d, swing, sign in (("Pelthar-Run", 0.6, 28, 1), ("Pelthar-Walk", 0.9, 16, 1), ("Pelthar-Walk2", 0.9, 16, -1)):
        k.add(name, d, {
            "leg_front": {"rotate": rot((0, sign * swing), (d / 2, -sign * swing), (d, sign * swing))},
            "leg_back": {"rotate": rot((0, -sign * swing), (d / 2, sign * swing), (d, -sign * swing))},
            "hip": {"translate": tr((0, 0, 0), (d / 4, 0, 0.02), (d / 2, 0, 0), (3 * d / 4, 0, 0.02), (d, 0, 0))},
        }, [snd(d / 4, "Step"), snd(3 * d / 4, "Step")])
base_animations(archer, extra=archer_extra)
skeleton(archer, {"Quiver1": "quiver", "Arrow1": "arrow",
                  # "bone3" is the aiming shoulder (the code turns it to the aim) carrying the
                  # bow arm; the arrow leaves from "minerarm4", the bow hand with the arm forward.
                  "bones": [{"name": "bone3", "parent": "torso", "x": 0.03, "y": 0.43},
                            {"name": "minerarm4", "parent": "bone3", "x": 0.36}],
                  "parents": {"arm_front": "bone3"}, "attachments": {
    "weapon": {"bow": ("bow", 0.05, 0, 0.12, 0.7), "bow1": ("bow1", 0.05, 0, 0.13, 0.75),
               "bow2": ("bow2", 0.05, 0, 0.14, 0.8)},
    "Quiver1": {"quiver": ("quiver", -0.15, 0.3, 0.12, 0.35), "quiver1": ("quiver1", -0.15, 0.3, 0.13, 0.38),
                "quiver2": ("quiver2", -0.15, 0.3, 0.14, 0.4), "quiver3": ("quiver3", -0.15, 0.3, 0.15, 0.42)},
    "Arrow1": {"arrow": ("arrow", 0.2, 0, 0.45, 0.04), "arrow1": ("arrow1", 0.2, 0, 0.48, 0.05),
               "arrow2": ("arrow2", 0.2, 0, 0.5, 0.06)},
    "helm": {"hood": ("hood", 0, 0.15, 0.26, 0.16), "hood1": ("hood1", 0, 0.16, 0.27, 0.17),
             "hood2": ("hood2", 0, 0.17, 0.28, 0.18)}}})

vez = Kind("Vezuzida", 1.05, "spear", ENEMY_TINT)
def vez_extra(k):
    # The throw: the spear drawn back over the shoulder, released at "Hit".
    k.add("Vezuzida-SpearThrow", 1.1, {
        "arm_front": {"rotate": rot((0, 0), (0.35, 160), (0.5, 70), (1.1, 0))},
        "torso": {"rotate": rot((0, 0), (0.35, 12), (0.5, -12), (1.1, 0))},
        "leg_front": {"rotate": rot((0, 0), (0.5, 18), (1.1, 0))},
    }, [snd(0.4, "SpearThrow"), {"name": "Hit", "time": 0.5}])
base_animations(vez, extra=vez_extra, run_d=0.65, attack_specs=[
    ("Vezuzida-Attack1", 0.9, 0.45, "SpearThrust", 0.7),
    ("Vezuzida-Attack2", 1.0, 0.5, "SpearThrust", 0.8),
    ("Vezuzida-Attack-SecondLine", 1.0, 0.55, "SpearThrust", 0.9),
    ("Vezuzida-Block-Attack1", 0.9, 0.45, "SpearThrust", 0.5),
    ("Vezuzida-Block-Attack2", 1.0, 0.5, "SpearThrust", 0.6)])
block_animations(vez, ["Vezuzida-Block", "Vezuzida-Block2"])
skeleton(vez, {"helm": "helm_spartan", "bag": "shield",
               # The spear leaves from the tip of the throwing hand.
               "bones": [{"name": "minerarm4", "parent": "hand_front", "y": r(-0.05 * vez.s)}],
               "attachments": {
    "weapon": {"spear": ("spear", 0.05, 0, 0.06, 1.0), "spear1": ("spear1", 0.05, 0, 0.07, 1.05),
               "spear2": ("spear2", 0.05, 0, 0.08, 1.1), "sword": ("vezuzida_sword", 0.05, -0.15, 0.08, 0.55)},
    "helm": {"helm_spartan": ("helm_spartan", 0, 0.17, 0.26, 0.16), "helm_spartan1": ("helm_spartan1", 0, 0.18, 0.27, 0.18),
             "helm_spartan2": ("helm_spartan2", 0, 0.19, 0.28, 0.2)},
    "bag": {"shield": ("shield", 0.18, 0.22, 0.1, 0.5), "shield1": ("shield1", 0.18, 0.22, 0.11, 0.55)}}})

vor = Kind("Vorakel", 1.0, "staff", ENEMY_TINT)
def vor_extra(k):
    # The spell: staff raised, the bolt leaves at "Cast".
    k.add("Vorakel-Cast", 1.5, {
        "arm_front": {"rotate": rot((0, 0), (0.6, 150), (0.9, 60), (1.5, 0))},
        "arm_back": {"rotate": rot((0, 0), (0.6, 120), (0.9, 40), (1.5, 0))},
        "torso": {"rotate": rot((0, 0), (0.9, -8), (1.5, 0))},
    }, [snd(0.4, "SpellCharge"), {"name": "Cast", "time": 0.9}])
    # The summon: both arms sweep down, the minion appears at "Cast".
    k.add("Vorakel-Summon", 1.3, {
        "arm_front": {"rotate": rot((0, 0), (0.5, 120), (0.8, -30), (1.3, 0))},
        "arm_back": {"rotate": rot((0, 0), (0.5, 110), (0.8, -20), (1.3, 0))},
        "torso": {"rotate": rot((0, 0), (0.8, 10), (1.3, 0))},
    }, [snd(0.3, "SpellCharge"), {"name": "Cast", "time": 0.8}])
base_animations(vor, attack_specs=[("Vorakel-Attack", 1.0, 0.5, "StaffSwing", 0.9)], extra=vor_extra)
skeleton(vor, {"helm": "hat", "attachments": {
    "weapon": {"staff": ("staff", 0.05, 0, 0.07, 0.9), "staff1": ("staff1", 0.05, 0, 0.08, 0.95)},
    "helm": {"hat": ("hat", 0, 0.22, 0.3, 0.3), "hat1": ("hat1", 0, 0.24, 0.32, 0.34)}}})

giant = Kind("Giant", 2.2, "club", "d06060ff")
def giant_extra(k):
    k.add("Giant-Stomp", 1.2, {"leg_front": {"rotate": rot((0, 0), (0.5, 45), (0.7, -5), (1.2, 0))}},
          [snd(0.7, "Step", 1.0), {"name": "Hit", "time": 0.7}])
base_animations(giant, run_d=1.2, attack_specs=[
    ("Giant-Attack", 1.6, 0.9, "GiantSwing", 1.0),
    ("Giant-Attack2", 1.8, 1.0, "GiantSwing", 1.2)], extra=giant_extra)
skeleton(giant, {"attachments": {
    "weapon": {"club": ("club", 0.05, -0.15, 0.16, 0.6), "club1": ("club1", 0.05, -0.16, 0.18, 0.65),
               "club2": ("club2", 0.05, -0.17, 0.2, 0.7)}}})


# ---- unit templates ----
def unit_template(name, unit_fields, mass, box, body_scale=1.0, component="Unit", extra_children=()):
    children = [{
        "name": "Body",
        "components": [
            {"type": "Transform", "fields": {"localScale": {"x": body_scale, "y": body_scale, "z": 1}}},
            {"type": "SkeletonAnimation", "fields": {
                "skeletonDataName": name, "animationName": unit_fields["standAnimations"][0], "loop": True}},
        ],
    }]
    children.extend(extra_children)
    return {
        "name": name,
        "components": [
            {"type": "Transform"},
            {"type": "Rigidbody2D", "fields": {"mass": mass, "drag": unit_fields.get("stoppingDrag", 5),
                                               "gravityScale": 0, "freezeRotation": True}},
            {"type": "BoxCollider2D", "fields": {"offset": {"x": 0, "y": r(box[1] / 2)},
                                                 "size": {"x": box[0], "y": box[1]}}},
            {"type": component, "fields": unit_fields},
        ],
        "children": children,
    }


def soldier(name, type_name, cost, population, build, group, health, damage, rng, run_power, drags,
            attacks, deaths=None, block=None, second=None, block_attacks=None, enemy_skin="Enemy", **more):
    f = {
        "cost": cost, "buildTime": build, "attackDamage": damage, "maxHealth": health, "population": population,
        "formationGroup": group, "skeletonAnimation": "Body", "attackRange": rng,
        "attackRangeSecondLine": more.pop("attackRangeSecondLine", rng), "enemySkin": enemy_skin, "skin": "default",
        "runAnimations": [f"{name}-Run"], "standAnimations": [f"{name}-Stand"],
        "attackAnimations": attacks, "deathAnimations": deaths or [f"{name}-Death1", f"{name}-Death2"],
        "idleAnimations": [f"{name}-Idle"], "fallAnimations": [f"{name}-Fall"],
        "stoppingDrag": drags[1], "runningDrag": drags[0], "blockingDrag": drags[2], "staticDrag": drags[3],
        "type": type_name, "prefabType": type_name, "runPower": run_power,
    }
    if block:
        f["blockAnimations"] = block
        f["runWhileBlockingAnimations"] = [f"{name}-Run-Block"]
        f["standWhileBlockingAnimations"] = [f"{name}-Stand-Block"]
        f["neutralAnimationAfterBlocking"] = f"{name}-Block-Neutral"
    if second:
        f["attackAnimationsSecondLine"] = second
    if block_attacks:
        f["attackWhileBlockingAnimations"] = block_attacks
    f.update(more)
    return f


# Formation.Group: GIANTS 0, MEELEE 1, CASTERS 2, ARCHERS 3, MINERS 4, GENERALS 5.
UNITS = {
    # The miner's drags are higher than a soldier's (at the same pace) so that it settles on a
    # working spot instead of swinging about it; its numbers are in Resources/Units/README.md.
    "Miner": (soldier("Miner", 6, 150, 1, 5, 4, 100, 10, 1.2, 150, (0.9, 5, 0, 10), ["Miner-Attack"],
                      spawnSound="SpawnMiner", mineAnimations=["Miner-Mine1", "Miner-Mine2"], amountMinedPerHit=25,
                      bagSize=100, miningRate=1, userControlledMiningMultiplier=1.5,
                      minerBagUpgradePercentagePerLevel=0.3, minerMiningRateUpgradePercentagePerLevel=0.3,
                      bagUpgrades=["bag", "bag1", "bag2"], pickAxeUpgrades=["pickaxe", "pickaxe1", "pickaxe2"],
                      goldCollectedBar="GoldCollectedBar", goldBar="GoldCollectedBar/Fill",
                      hustleParticleEffect="Hustle"), 100, (0.5, 1.2), 1.0),
    "Zeduvuduri": (soldier("Zeduvuduri", 1, 125, 1, 4, 1, 150, 25, 1.2, 60, (0.3, 5, 0.6, 10),
                           ["Zeduvuduri-Attack1", "Zeduvuduri-Attack2"], block=["Zeduvuduri-Block"],
                           block_attacks=["Zeduvuduri-Block-Attack"], strikeSound="StrikeSword",
                           jumpAttackDamage=40, jumpAttackAnimations=["Zeduvuduri-JumpAttack1", "Zeduvuduri-JumpAttack2"],
                           swordUpgrades=["sword", "sword1", "sword2", "sword3"],
                           helmetUpgrades=["", "helm1", "helm2", "helm3"],
                           rageParticleEffect="RageEffect", rageRunningDragDecrease=0.1), 100, (0.5, 1.2), 1.0),
    "Archer": (soldier("Archer", 2, 300, 1, 5, 3, 90, 20, 1.2, 50, (0.3, 5, 0, 10), ["Archer-Shoot"],
                       headShotBonusDamage=30), 100, (0.5, 1.2), 1.0),  # the bow's fields: the archers' block
    "Vezuzida": (soldier("Vezuzida", 3, 450, 2, 7, 1, 260, 30, 1.6, 50, (0.3, 5, 0.6, 10),
                         ["Vezuzida-Attack1", "Vezuzida-Attack2"], block=["Vezuzida-Block", "Vezuzida-Block2"],
                         second=["Vezuzida-Attack-SecondLine"],
                         block_attacks=["Vezuzida-Block-Attack1", "Vezuzida-Block-Attack2"],
                         attackRangeSecondLine=2.4, strikeSound="StrikeSpear", blockSound="BlockShield",
                         spearThrowAnimation="Vezuzida-SpearThrow", sword="sword", vezuzidaBlockChance=0.25,
                         spearDamage=200, madnessEffect="MadnessEffect",
                         shieldUpgrades=["shield", "shield1"],
                         helmetUpgrades=["helm_spartan", "helm_spartan1", "helm_spartan2"],
                         spearUpgrades=["spear", "spear1", "spear2"]),
                 120, (0.55, 1.25), 1.0),
    "Vorakel": (soldier("Vorakel", 4, 900, 3, 12, 2, 120, 45, 1.5, 45, (0.3, 5, 0, 10), ["Vorakel-Cast"],
                        spawnSound="SpawnVorakel"), 100, (0.5, 1.25), 1.0),
    "Giant": (soldier("Giant", 5, 1500, 4, 15, 0, 1500, 90, 2.5, 50, (0.15, 3, 0, 10), ["Giant-Attack", "Giant-Attack2"],
                      deaths=["Giant-Death1", "Giant-Death2"], attackPushPower=20000, runModifier=1.2,
                      painSound="PainGiant", deathSound="DeathGiant", spawnSound="SpawnGiant"),
              400, (1.1, 2.7), 1.0),
}

# The component each kind's template carries: its own class where the kind has one.
COMPONENTS = {
    "Miner": "Miner",
    "Zeduvuduri": "Zeduvuduri",
    "Archer": "Archer",
    "Vezuzida": "Vezuzida",
    "Vorakel": "Vorakel",
    "Giant": "Giant",
}

# ---- giants, the wizard's spells, minions, the lightning caster and the healer ----
# The wizard's numbers for its spells; the giant's push is its class's knock-back (x 4 .. x 9).
UNITS["Vorakel"][0].update({
    "attackRange": 5.0, "attackRangeSecondLine": 5.0, "attackPushPower": 1500,
    "stunAnimation": "Vorakel-Cast", "summonAnimation": "Vorakel-Summon", "stunDuration": 3, "stunDamage": 10,
})
UNITS["Giant"][0].update({"attackPushPower": 2500, "scaleIncreasePerLevel": 0.1, "numberOfUnitsHitAtOnce": 3})


def giant_like(file_name, s, tint, extra=None):
    # The giant's bones and animation names ("Giant-..."), bigger, in a skeleton file of its own.
    k = Kind("Giant", s, "club", tint)
    def more(k):
        giant_extra(k)
        if extra:
            extra(k)
    base_animations(k, run_d=1.3, attack_specs=[
        ("Giant-Attack", 1.7, 0.95, "GiantSwing", 1.0),
        ("Giant-Attack2", 1.9, 1.05, "GiantSwing", 1.2)], extra=more)
    k.name = file_name
    skeleton(k, {"attachments": {
        "weapon": {"club": ("club", 0.05, -0.15, 0.16, 0.6), "club1": ("club1", 0.05, -0.16, 0.18, 0.65),
                   "club2": ("club2", 0.05, -0.17, 0.2, 0.7)}}})


def boss_extra(k):
    # The giant-boss level's ending: stunned on its knees, then lifting the spearman.
    k.add("Giant-Stunned", 1.6, {"torso": {"rotate": rot((0, 20), (0.8, 26), (1.6, 20))},
                                 "head": {"rotate": rot((0, 0), (0.4, 12), (1.2, -12), (1.6, 0))}})
    k.add("Giant-Grabbng-Vezuzida", 3.0, {"arm_front": {"rotate": rot((0, 0), (1.0, 120), (3.0, 150))},
                                          "arm_back": {"rotate": rot((0, 0), (1.0, 100), (3.0, 140))}})


giant_like("GiantBoss", 3.2, "c05050ff", boss_extra)
giant_like("GiantLeader", 2.7, "d08040ff")
giant_like("ThanosLeader", 3.1, "9060c0ff")

minion = Kind("Minion", 0.8, "dagger", ENEMY_TINT)
base_animations(minion, run_d=0.5, attack_specs=[("Minion-Attack", 0.7, 0.35, "SwordSwing", 1.0)])
skeleton(minion, {"attachments": {"weapon": {"dagger": ("dagger", 0.05, -0.1, 0.06, 0.3)}}})

zeus = Kind("Zeus", 1.0, "thunderstaff", ENEMY_TINT)
def zeus_extra(k):
    # The call: staff raised high, the bolt falls at "Cast".
    k.add("Zeus-Cast", 1.2, {
        "arm_front": {"rotate": rot((0, 0), (0.5, 170), (0.7, 150), (1.2, 0))},
        "torso": {"rotate": rot((0, 0), (0.7, -6), (1.2, 0))},
    }, [snd(0.3, "SpellCharge"), {"name": "Cast", "time": 0.7}])
base_animations(zeus, attack_specs=[("Zeus-Attack", 1.0, 0.5, "StaffSwing", 0.9)], extra=zeus_extra)
skeleton(zeus, {"helm": "laurel", "attachments": {
    "weapon": {"thunderstaff": ("thunderstaff", 0.05, 0, 0.07, 0.95)},
    "helm": {"laurel": ("laurel", 0, 0.16, 0.26, 0.1)}}})

olmira = Kind("Olmira", 0.95, "wand", ENEMY_TINT)
base_animations(olmira, attack_specs=[("Olmira-Heal", 1.2, 0.7, "HealChant", 0.6)])
skeleton(olmira, {"helm": "veil", "attachments": {
    "weapon": {"wand": ("wand", 0.05, 0, 0.05, 0.5)},
    "helm": {"veil": ("veil", 0, 0.14, 0.28, 0.24)}}})

UNITS.update({
    "GiantBoss": (soldier("Giant", 9, 3500, 8, 30, 0, 15000, 150, 3.5, 200, (0.15, 3, 0, 10),
                          ["Giant-Attack", "Giant-Attack2"], attackPushPower=3500, runModifier=1.1,
                          painSound="PainGiant", deathSound="DeathGiantBoss", spawnSound="SpawnGiant"),
                  1000, (1.6, 3.9), 1.0),
    "GiantLeader": (soldier("Giant", 10, 1550, 5, 20, 0, 4000, 120, 3.0, 80, (0.15, 3, 0, 10),
                            ["Giant-Attack", "Giant-Attack2"], attackPushPower=3000, runModifier=1.15,
                            painSound="PainGiant", deathSound="DeathGiant", spawnSound="SpawnGiant"),
                    600, (1.35, 3.3), 1.0),
    "ThanosLeader": (soldier("Giant", 27, 3500, 8, 30, 0, 12000, 180, 3.5, 200, (0.15, 3, 0, 10),
                             ["Giant-Attack", "Giant-Attack2"], attackPushPower=3500, runModifier=1.1,
                             painSound="PainGiant", deathSound="DeathGiantBoss", spawnSound="SpawnGiant"),
                     1000, (1.55, 3.8), 1.0),
    "Minion": (soldier("Minion", 0, 100, 1, 3, 1, 80, 12, 1.0, 55, (0.3, 5, 0, 10), ["Minion-Attack"],
                       strikeSound="StrikeSword"), 80, (0.4, 1.0), 1.0),
    "Zeus": (soldier("Zeus", 30, 375, 2, 8, 2, 130, 60, 6.0, 45, (0.3, 5, 0, 10), ["Zeus-Attack"],
                     cooldown=1, stunAnimation="Zeus-Cast", stunDuration=1.0), 100, (0.5, 1.25), 1.0),
    "Olmira": (soldier("Olmira", 22, 500, 2, 8, 2, 180, 0, 4.0, 45, (0.3, 5, 0, 10), ["Olmira-Heal"],
                       healAmount=40, strikeSound="HealSpell"), 100, (0.5, 1.2), 1.0),
})
COMPONENTS.update({
    "GiantBoss": "GiantBoss", "GiantLeader": "Giant", "ThanosLeader": "Giant",
    "Minion": "Minion", "Zeus": "Zeus", "Olmira": "Olmira",
})

# The spells' effects: each shows for a moment and returns to its pool.
def timed_sprite_effect(name, sprite, color, size, seconds, order=3, child=None):
    look = [{"type": "Transform"},
            {"type": "SpriteRenderer", "fields": {"sprite": sprite, "sortingLayerName": "Stage", "sortingOrder": order,
                                                  "color": color, "size": {"x": size[0], "y": size[1]}}}]
    eff = {"name": name, "components": [{"type": "Transform"},
                                        {"type": "SetInActiveAfterTime", "fields": {"secondsToWait": seconds}}]}
    if child:
        eff["children"] = [{"name": child, "components": look}]
    else:
        eff["components"] = look + [eff["components"][1]]
    write_template(os.path.join(RES, 'Effects', name + '.json'), eff)


timed_sprite_effect("VorakelStun", "VorakelStunWave", {"r": 0.55, "g": 0.75, "b": 1, "a": 0.85}, (4.0, 1.6), 0.6)
timed_sprite_effect("ExplosionGroundScorch", "GroundScorch", {"r": 0.15, "g": 0.1, "b": 0.08, "a": 0.7}, (2.2, 0.5),
                    3.0, order=0, child="ExplosionScorch")
timed_sprite_effect("SpawnMinion", "SummonPuff", {"r": 0.6, "g": 0.4, "b": 0.9, "a": 0.85}, (1.0, 1.2), 0.8)
timed_sprite_effect("OlmiraHeal", "HealGlow", {"r": 0.5, "g": 1, "b": 0.6, "a": 0.8}, (0.4, 0.4), 1.0)
timed_sprite_effect("OlmiraDeath", "HealerFade", {"r": 0.8, "g": 1, "b": 0.85, "a": 0.7}, (1.0, 1.6), 1.5)

# ---- the undead (Zombie class; numbers in Resources/Units/README.md, "The undead") ----
UNDEAD_TINT = "90b070ff"


def zombie_extra(k):
    s = k.s
    # Upright: a shambling walk and an arm swipe; the throw ("Hit" is the release).
    d = 1.0
    k.add("Zombie-Walk", d, {
        "leg_front": {"rotate": rot((0, 18), (d / 2, -18), (d, 18))},
        "leg_back": {"rotate": rot((0, -18), (d / 2, 18), (d, -18))},
        "arm_front": {"rotate": rot((0, 80), (d / 2, 90), (d, 80))},
        "arm_back": {"rotate": rot((0, 85), (d / 2, 75), (d, 85))},
        "torso": {"rotate": rot((0, -12), (d / 2, -8), (d, -12))},
    }, [snd(d / 4, "Step"), snd(3 * d / 4, "Step")])
    k.add("Zombie-Attack2", 1.1, {
        "arm_front": {"rotate": rot((0, 0), (0.45, 160), (0.6, 20), (1.1, 0))},
        "torso": {"rotate": rot((0, 0), (0.45, 10), (0.6, -12), (1.1, 0))},
    }, [snd(0.5, "DeadsThrow"), {"name": "Hit", "time": 0.6}])
    # The pounce: a crouch, a leap forward, the strike as it lands.
    k.add("Zombie-Pounce", 1.2, {
        "hip": {"translate": tr((0, 0, 0), (0.2, 0, -0.15 * s), (0.5, 0, 0.25 * s), (0.7, 0, 0), (1.2, 0, 0))},
        "arm_front": {"rotate": rot((0, 0), (0.2, 120), (0.6, 60), (0.7, -30), (1.2, 0))},
        "arm_back": {"rotate": rot((0, 0), (0.2, 110), (0.6, 50), (0.7, -20), (1.2, 0))},
    }, [snd(0.15, "DeadsPounce"), {"name": "Hit", "time": 0.65}])
    # Out of the ground.
    k.add("Zombie-Rise-Up", 1.5, {
        "hip": {"translate": tr((0, 0, -0.9 * s), (1.2, 0, -0.05 * s), (1.5, 0, 0))},
        "arm_front": {"rotate": rot((0, 170), (0.8, 120), (1.5, 0))},
        "arm_back": {"rotate": rot((0, 160), (0.8, 110), (1.5, 0))},
    }, [snd(0.1, "DeadsRise")])
    # Down into crawl mode, and the crawler's life on the ground.
    low = {"hip": {"translate": tr((0, 0, -0.42 * s), (1.0, 0, -0.42 * s))},
           "torso": {"rotate": rot((0, 80), (1.0, 80))}}
    k.add("Zombie-Deathinto-Crawl", 1.2, {
        "torso": {"rotate": rot((0, 0), (0.5, 88), (1.2, 80))},
        "hip": {"translate": tr((0, 0, 0), (0.5, 0, -0.42 * s), (1.2, 0, -0.42 * s))},
    })
    k.add("Zombie-Crawl", 1.4, dict(low, **{
        "arm_front": {"rotate": rot((0, 60), (0.7, 110), (1.4, 60))},
        "arm_back": {"rotate": rot((0, 110), (0.7, 60), (1.4, 110))},
    }))
    k.add("Zombie-Crawl-Stand", 1.6, dict(low, **{"head": {"rotate": rot((0, 0), (0.8, 10), (1.6, 0))}}))
    for name, hit in (("Zombie-Crawler-Attack1", 0.45), ("Zombie-Crawler-Attack2", 0.55)):
        k.add(name, 0.9, dict(low, **{
            "arm_front": {"rotate": rot((0, 60), (hit * 0.7, 150), (hit, 30), (0.9, 60))},
        }), [snd(hit * 0.8, "DeadsBite"), {"name": "Hit", "time": hit}])
    k.add("Zombie-Crawl-Death", 1.0, {
        "hip": {"translate": tr((0, 0, -0.42 * s), (1.0, 0, -0.47 * s))},
        "torso": {"rotate": rot((0, 80), (0.6, 92), (1.0, 90))},
    })


def zombie_like(file_name, s, weapon=None):
    # The undead's bones and animation names ("Zombie-..."), in a skeleton file of its own with
    # the throwing hand "minerarm4" (where thrown guts leave).
    k = Kind("Zombie", s, weapon, UNDEAD_TINT)
    base_animations(k, run_d=1.0, attack_specs=[("Zombie-Attack1", 1.0, 0.5, "DeadsSwipe", 0.9)], extra=zombie_extra)
    k.name = file_name
    skeleton(k, {})
    path = os.path.join(SKEL, file_name + ".json")
    with open(path) as f:
        data = json.load(f)
    data["bones"].append({"name": "minerarm4", "parent": "hand_front", "y": r(-0.05 * s)})
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def undead(type_name, cost, health, damage, rng, walk, crawl, population=1, **more):
    f = {
        "cost": cost, "buildTime": 1, "attackDamage": damage, "maxHealth": health, "population": population,
        "formationGroup": 1, "skeletonAnimation": "Body", "attackRange": rng, "attackRangeSecondLine": rng,
        "enemySkin": "Enemy", "skin": "default",
        "runAnimations": ["Zombie-Walk"], "standAnimations": ["Zombie-Stand"],
        "attackAnimations": ["Zombie-Attack1"], "deathAnimations": ["Zombie-Death1", "Zombie-Death2"],
        "fallAnimations": ["Zombie-Fall"], "stoppingDrag": 5, "runningDrag": 0.3, "blockingDrag": 0,
        "staticDrag": 10, "type": type_name, "prefabType": type_name, "runPower": walk[0],
        "strikeSound": "StrikeGeneric", "spawnSound": "DeadsSpawn", "painSound": "DeadsPain",
        "deathSound": "DeadsDeath",
        # Zombie fields.
        "crawlWalkAnimations": ["Zombie-Crawl"],
        "crawlAttackAnimations": ["Zombie-Crawler-Attack1", "Zombie-Crawler-Attack2"],
        "crawlStandAnimations": ["Zombie-Crawl-Stand"], "crawlDeathAnimations": ["Zombie-Crawl-Death"],
        "normalWalkAnimations": ["Zombie-Walk"], "normalAttackAnimations": ["Zombie-Attack1"],
        "normalStandAnimations": ["Zombie-Stand"], "normalDeathAnimations": ["Zombie-Death1", "Zombie-Death2"],
        "transitionToCrawlModeAnimation": "Zombie-Deathinto-Crawl", "pounceAttackAnimations": ["Zombie-Pounce"],
        "riseAnimation": "Zombie-Rise-Up", "zombieThrowAnimation": "Zombie-Attack2",
        "baseWalkPower": walk[0], "walkPowerVariation": walk[1], "crawlPower": crawl, "runScalingFactor": 0.02,
        "isRiser": False, "pounceAttackDamage": damage * 1.5,
    }
    f.update(more)
    return f


# A ranged zombie's throw is its attack animation, so the throw counts as attacking.
RANGED = {"isRangedZombie": True, "canPounce": False, "normalAttackAnimations": ["Zombie-Attack2"],
          "attackAnimations": ["Zombie-Attack2"]}
UNDEAD = {
    # name: (fields, mass, box, skeleton scale)
    "Zombie": (undead(15, 50, 100, 15, 1.0, (45, 5), 15), 100, (0.5, 1.2), 1.0),
    "ZombieRiser": (undead(16, 40, 80, 12, 1.0, (45, 5), 15, isRiser=True), 100, (0.5, 1.2), 1.0),
    "ZombieTank": (undead(17, 250, 450, 35, 1.3, (40, 3), 12, population=2, canPounce=False, isImmuneToHeadShots=True,
                          attackPushPower=8000), 200, (0.8, 1.7), 1.4),
    "ZombieThrower": (undead(18, 150, 90, 14, 7.0, (42, 4), 14, **RANGED), 100, (0.5, 1.2), 1.0),
    "ZombieRunner": (undead(19, 80, 70, 12, 1.0, (65, 5), 22), 90, (0.45, 1.15), 0.95),
    "ZombieRiserCrawler": (undead(20, 30, 60, 10, 0.9, (45, 5), 15, isRiser=True, isAlwaysCrawler=True,
                                  canPounce=False), 90, (0.5, 0.6), 1.0),
    "ZombieKai": (undead(21, 200, 160, 25, 1.1, (60, 5), 22, pounceAttackDamage=45), 110, (0.5, 1.25), 1.05),
    # The leaders shrug off stuns (their type) and head shots.
    "ZombieLeader": (undead(23, 800, 700, 30, 6.0, (40, 3), 15, population=3, isImmuneToHeadShots=True,
                            isAbleToCrawl=False, isAbleToConvert=True, **RANGED), 150, (0.6, 1.45), 1.2),
    "ZombieTankLeader": (undead(24, 1200, 1400, 60, 1.5, (40, 2), 12, population=4, canPounce=False,
                                isImmuneToHeadShots=True, isAbleToCrawl=False, attackPushPower=12000),
                         240, (0.95, 2.0), 1.65),
    "ZombieTankSummon": (undead(28, 1200, 1200, 40, 8.0, (40, 2), 12, population=4, isImmuneToHeadShots=True,
                                isAbleToCrawl=False, isSummoner=True, summonAmount=2, **RANGED),
                         240, (0.95, 2.0), 1.65),
    "ZombieRider": (undead(29, 1000, 900, 45, 1.6, (70, 4), 20, population=3, isImmuneToHeadShots=True,
                           isAbleToCrawl=False, pounceAttackDamage=70, attackPushPower=10000),
                    250, (1.0, 1.9), 1.5),
}
for name, (fields, mass, box, scale) in UNDEAD.items():
    zombie_like(name, scale)
UNITS.update(UNDEAD)
COMPONENTS.update({name: "Zombie" for name in UNDEAD})


# The undead's effects: the channel that holds a victim and the dirt of a rising zombie.
def undead_effect(name, sprite, color, size, component):
    eff = {"name": name, "components": [
        {"type": "Transform"},
        {"type": "SpriteRenderer", "fields": {"sprite": sprite, "sortingLayerName": "Stage", "sortingOrder": 5,
                                              "color": color, "size": {"x": size[0], "y": size[1]}}},
        component]}
    write_template(os.path.join(RES, 'Effects', name + '.json'), eff)


undead_effect("ConversionChannel", "ConversionChannel", {"r": 0.45, "g": 0.9, "b": 0.35, "a": 0.85}, (0.6, 0.6),
              {"type": "ConversionChannel", "fields": {"repeatMoveRate": 1.0, "convertTimeLimit": 5.0}})
undead_effect("DirtRise", "DirtRise", {"r": 0.4, "g": 0.3, "b": 0.2, "a": 0.9}, (1.2, 0.5),
              {"type": "SetInActiveAfterTime", "fields": {"secondsToWait": 1.2}})
# The thrown guts: an arrow-like projectile at the throw's speed that splats instead of sticking.
write_template(os.path.join(RES, 'Effects', 'Guts.json'), {"name": "Guts", "components": [
    {"type": "Transform"},
    {"type": "Rigidbody2D", "fields": {"mass": 0.1, "drag": 0, "angularDrag": 0, "gravityScale": 1,
                                       "collisionDetectionMode": 1}},
    {"type": "BoxCollider2D", "fields": {"isTrigger": True, "size": {"x": 0.25, "y": 0.2}}},
    {"type": "SpriteRenderer", "fields": {"sprite": "Guts", "sortingLayerName": "Stage", "sortingOrder": 1,
                                          "color": {"r": 0.55, "g": 0.12, "b": 0.1, "a": 1},
                                          "size": {"x": 0.25, "y": 0.2}}},
    {"type": "Arrow", "fields": {"projectileSpeed": 12, "doesStickIn": False, "causesHeadShotAnimation": False,
                                 "poisonAmount": 0, "hasReducedDamageToStatue": False}}]})

# ---- the swordsman's rage and the spearman's madness: a glow behind the body while the spell runs ----
def spell_glow(name, sprite, color, size):
    return {"name": name, "active": False, "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": r(size[1] / 2), "z": 0}}},
        {"type": "SpriteRenderer", "fields": {"sprite": sprite, "sortingLayerName": "Stage", "sortingOrder": -1,
                                              "color": color, "size": {"x": size[0], "y": size[1]}}}]}


UNIT_CHILDREN = {
    "Zeduvuduri": [spell_glow("RageEffect", "RageGlow", {"r": 1, "g": 0.25, "b": 0.1, "a": 0.45}, (0.9, 1.4))],
    "Vezuzida": [spell_glow("MadnessEffect", "MadnessGlow", {"r": 0.7, "g": 0.2, "b": 0.9, "a": 0.45}, (1.0, 1.5))],
}

UNIT_CHILDREN["Miner"] = MINER_CHILDREN

# ---- the archers: the bow soldier, its elite and the wall archers (Resources/Units/README.md, "Archers") ----
# Wall archers are pooled ARCHER units: their numbers and gear lists (one entry per "castle_archer"
# level 0..3) are on the archer's template.
ARCHER_BOW = {
    "runAnimations": ["Pelthar-Run", "Pelthar-Walk", "Pelthar-Walk2"], "attackAnimations": ["Archer-Shoot"],
    "walkPower": 64, "range": 15, "castleArcherRange": 20, "castleArcherAttackDamage": 20,
    "castleArcherUpgradePercentagePerLevel": 0.3, "archerDamageUpgradePercentagePerLevel": 0.3,
    "castleArcherQuiverUpgrades": ["quiver", "quiver1", "quiver2", "quiver3"],
    "castleArcherHelmentUpgrades": ["", "hood", "hood1", "hood2"],
    "quiverUpgrades": ["quiver", "quiver1", "quiver2", "quiver3"],
}
UNITS["Archer"][0].update(ARCHER_BOW)
elite = soldier("Archer", 13, 450, 1, 6, 3, 140, 30, 1.2, 55, (0.3, 5, 0, 10), ["Archer-Shoot"],
                headShotBonusDamage=40, strikeSound="StrikeGeneric")
elite.update(ARCHER_BOW)
elite.update({"range": 16, "skin": "default", "enemySkin": "Enemy"})
UNITS["ArcherElite"] = (elite, 100, (0.5, 1.2), 1.05)
COMPONENTS["ArcherElite"] = "Archer"
# The elite draws the same bow: the archer's skeleton under its own name.
with open(os.path.join(SKEL, "Archer.json")) as src, open(os.path.join(SKEL, "ArcherElite.json"), "w") as dst:
    dst.write(src.read())

# ---- the general, the night swordsman and the gold, elite and named spearmen ----
# Each is its class's soldier ("Zeduvuduri-..." or "Vezuzida-..." animations, the same timings)
# on a skeleton of its own: its own size, enemy tint, body sprites ("<template>_torso", ...) and
# gear. Numbers in Resources/Units/README.md, "Generals, elites and heroes".
def swordsman_like(file_name, s, tint, weapon, gear):
    k = Kind("Zeduvuduri", s, weapon, tint)
    base_animations(k, run_d=0.55, attack_specs=[
        ("Zeduvuduri-Attack1", 0.8, 0.4, "SwordSwing", 1.0),
        ("Zeduvuduri-Attack2", 0.9, 0.45, "SwordSwing", 1.1),
        ("Zeduvuduri-Block-Attack", 0.8, 0.4, "SwordSwing", 0.8)], extra=zed_extra)
    block_animations(k, ["Zeduvuduri-Block"])
    k.name = file_name
    skeleton(k, gear)


def spearman_like(file_name, s, tint, spear, gear):
    k = Kind("Vezuzida", s, spear, tint)
    base_animations(k, extra=vez_extra, run_d=0.65, attack_specs=[
        ("Vezuzida-Attack1", 0.9, 0.45, "SpearThrust", 0.7),
        ("Vezuzida-Attack2", 1.0, 0.5, "SpearThrust", 0.8),
        ("Vezuzida-Attack-SecondLine", 1.0, 0.55, "SpearThrust", 0.9),
        ("Vezuzida-Block-Attack1", 0.9, 0.45, "SpearThrust", 0.5),
        ("Vezuzida-Block-Attack2", 1.0, 0.5, "SpearThrust", 0.6)])
    block_animations(k, ["Vezuzida-Block", "Vezuzida-Block2"])
    k.name = file_name
    # The spear leaves from the tip of the throwing hand.
    skeleton(k, dict(gear, bones=[{"name": "minerarm4", "parent": "hand_front", "y": r(-0.05 * s)}]))


swordsman_like("ZeduvuduriGeneral", 1.12, "e05050ff", "sword_general", {"helm": "helm_general", "bag": "cape_general",
    "attachments": {
        "weapon": {"sword_general": ("sword_general", 0.05, -0.18, 0.1, 0.68)},
        "helm": {"helm_general": ("helm_general", 0, 0.2, 0.28, 0.22)},
        "bag": {"cape_general": ("cape_general", -0.14, 0.18, 0.22, 0.56)}}})
swordsman_like("ZeduvuduriEndlessDeads", 1.05, "d07080ff", "sword_night", {"helm": "hood_night", "bag": "lantern_night",
    "attachments": {
        "weapon": {"sword_night": ("sword_night", 0.05, -0.17, 0.09, 0.62)},
        "helm": {"hood_night": ("hood_night", 0, 0.17, 0.27, 0.2)},
        "bag": {"lantern_night": ("lantern_night", -0.17, 0.06, 0.12, 0.16)}}})
spearman_like("VezuzidaGold", 1.1, "e09050ff", "spear_gold", {"helm": "helm_gold", "bag": "shield_gold",
    "attachments": {
        "weapon": {"spear_gold": ("spear_gold", 0.05, 0, 0.07, 1.05),
                   "sword": ("vezuzida_sword_gold", 0.05, -0.15, 0.08, 0.55)},
        "helm": {"helm_gold": ("helm_gold", 0, 0.18, 0.28, 0.18)},
        "bag": {"shield_gold": ("shield_gold", 0.18, 0.22, 0.11, 0.55)}}})
spearman_like("VezuzidaElite", 1.05, "c05060ff", "spear_elite", {"helm": "helm_elite", "bag": "shield_elite",
    "attachments": {
        "weapon": {"spear_elite": ("spear_elite", 0.05, 0, 0.06, 1.05),
                   "sword": ("vezuzida_sword", 0.05, -0.15, 0.08, 0.55)},
        "helm": {"helm_elite": ("helm_elite", 0, 0.2, 0.24, 0.24)},
        "bag": {"shield_elite": ("shield_elite", 0.18, 0.22, 0.1, 0.5)}}})
spearman_like("VezuzidaKeldrin", 1.12, "e07070ff", "spear_keldrin", {"helm": "helm_keldrin", "bag": "shield_keldrin",
    "attachments": {
        "weapon": {"spear_keldrin": ("spear_keldrin", 0.05, 0, 0.07, 1.1),
                   "sword": ("sword_keldrin", 0.05, -0.16, 0.09, 0.6)},
        "helm": {"helm_keldrin": ("helm_keldrin", 0, 0.19, 0.3, 0.2)},
        "bag": {"shield_keldrin": ("shield_keldrin", 0.18, 0.22, 0.12, 0.58)}}})


def swordsman(type_name, cost, population, build, group, health, damage, jump, run_power, gear, **more):
    return soldier("Zeduvuduri", type_name, cost, population, build, group, health, damage, 1.2, run_power,
                   (0.3, 5, 0.6, 10), ["Zeduvuduri-Attack1", "Zeduvuduri-Attack2"], block=["Zeduvuduri-Block"],
                   block_attacks=["Zeduvuduri-Block-Attack"], strikeSound="StrikeSword", jumpAttackDamage=jump,
                   jumpAttackAnimations=["Zeduvuduri-JumpAttack1", "Zeduvuduri-JumpAttack2"],
                   swordUpgrades=[gear[0]], helmetUpgrades=[gear[1]], rageParticleEffect="RageEffect",
                   rageRunningDragDecrease=0.1, **more)


def spearman(type_name, cost, population, build, health, damage, block_chance, spear_damage, run_power, gear, **more):
    return soldier("Vezuzida", type_name, cost, population, build, 1, health, damage, 1.6, run_power,
                   (0.3, 5, 0.6, 10), ["Vezuzida-Attack1", "Vezuzida-Attack2"],
                   block=["Vezuzida-Block", "Vezuzida-Block2"], second=["Vezuzida-Attack-SecondLine"],
                   block_attacks=["Vezuzida-Block-Attack1", "Vezuzida-Block-Attack2"], attackRangeSecondLine=2.4,
                   strikeSound="StrikeSpear", blockSound="BlockShield", spearThrowAnimation="Vezuzida-SpearThrow",
                   sword="sword", vezuzidaBlockChance=block_chance, spearDamage=spear_damage,
                   madnessEffect="MadnessEffect", spearUpgrades=[gear[0]], helmetUpgrades=[gear[1]],
                   shieldUpgrades=[gear[2]], **more)


# name: (fields, mass, box, body scale); the skeleton carries the size.
UNITS.update({
    "ZeduvuduriGeneral": (swordsman(8, 310, 2, 8, 5, 420, 40, 70, 66, ("sword_general", "helm_general")),
                          110, (0.55, 1.35), 1.0),
    "ZeduvuduriEndlessDeads": (swordsman(26, 625, 2, 8, 1, 480, 42, 75, 63, ("sword_night", "hood_night")),
                               105, (0.52, 1.28), 1.0),
    "VezuzidaGold": (spearman(11, 525, 2, 10, 600, 45, 0.4, 300, 55, ("spear_gold", "helm_gold", "shield_gold")),
                     130, (0.58, 1.38), 1.0),
    "VezuzidaElite": (spearman(12, 220, 1, 5, 320, 34, 0.3, 200, 52, ("spear_elite", "helm_elite", "shield_elite")),
                      125, (0.56, 1.32), 1.0),
    "VezuzidaKeldrin": (spearman(25, 525, 2, 10, 700, 50, 0.35, 250, 57,
                                 ("spear_keldrin", "helm_keldrin", "shield_keldrin")),
                        135, (0.6, 1.4), 1.0),
})
COMPONENTS.update({
    "ZeduvuduriGeneral": "Zeduvuduri", "ZeduvuduriEndlessDeads": "Zeduvuduri",
    "VezuzidaGold": "Vezuzida", "VezuzidaElite": "Vezuzida", "VezuzidaKeldrin": "Vezuzida",
})
for name in ("ZeduvuduriGeneral", "ZeduvuduriEndlessDeads"):
    UNIT_CHILDREN[name] = UNIT_CHILDREN["Zeduvuduri"]
for name in ("VezuzidaGold", "VezuzidaElite", "VezuzidaKeldrin"):
    UNIT_CHILDREN[name] = UNIT_CHILDREN["Vezuzida"]

for name, (fields, mass, box, scale) in UNITS.items():
    write_template(os.path.join(RES, 'Units', name + '.json'),
                   unit_template(name, fields, mass, box, scale, component=COMPONENTS[name],
                                 extra_children=UNIT_CHILDREN.get(name, ())))

# ---- structures ----
barricade = {
    "name": "Barricade",
    "components": [
        {"type": "Transform"},
        {"type": "BoxCollider2D", "fields": {"offset": {"x": 0, "y": 0.9}, "size": {"x": 1.0, "y": 1.8}}},
        {"type": "Barricade", "fields": {
            "maxHealth": 2500, "population": 0, "formationGroup": 0, "type": 14, "prefabType": 14,
            "impactSound": "ImpactStone", "painSound": "", "deathSound": "", "spawnSound": "",
            "renderer": "Picture"}},
    ],
    "children": [{
        "name": "Picture",
        "components": [
            {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0.9, "z": 0}}},
            {"type": "SpriteRenderer", "fields": {"sprite": "Barricade", "sortingLayerName": "Stage",
                                                  "color": {"r": 0.5, "g": 0.36, "b": 0.22, "a": 1},
                                                  "size": {"x": 1.0, "y": 1.8}}},
        ],
    }],
}
write_template(os.path.join(RES, 'Units', 'Barricade.json'), barricade)

statue = {
    "name": "Statue",
    "components": [
        {"type": "Transform"},
        {"type": "BoxCollider2D", "fields": {"offset": {"x": 0, "y": 1.6}, "size": {"x": 1.6, "y": 3.2}}},
        {"type": "Statue", "fields": {
            "maxHealth": 3000, "population": 0, "formationGroup": 0, "type": 7, "prefabType": 7,
            "impactSound": "ImpactStone", "painSound": "", "deathSound": "", "spawnSound": "",
            "renderer": "Picture", "towerPowerAnimator": "Turret"}},
    ],
    "children": [
        {"name": "Picture", "components": [
            {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 1.6, "z": 0}}},
            {"type": "SpriteRenderer", "fields": {"sprite": "Statue", "sortingLayerName": "Stage",
                                                  "color": {"r": 0.78, "g": 0.76, "b": 0.7, "a": 1},
                                                  "size": {"x": 1.6, "y": 3.2}}}]},
        {"name": "Turret", "active": False, "components": [
            {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 3.3, "z": 0}}},
            {"type": "SpriteRenderer", "fields": {"sprite": "StatueTurret", "sortingLayerName": "Stage",
                                                  "size": {"x": 0.8, "y": 0.6}}},
            # The turret's shot: "Fire" plays the recoil, then it idles.
            {"type": "Animator", "fields": {
                "defaultState": "Idle",
                "states": [{"name": "Idle", "duration": 1.0, "loop": True},
                           {"name": "Fire", "duration": 0.3, "next": "Idle"}],
                "transitions": [{"from": "", "trigger": "Fire", "to": "Fire"}]}}]},
    ],
}
write_template(os.path.join(RES, 'Statues', 'Statue.json'), statue)

# ---- the health bar ----
def sprite_child(name, pos, sprite, color, size, order, extra=None):
    comps = [{"type": "Transform", "fields": {"localPosition": {"x": pos[0], "y": pos[1], "z": 0}}},
             {"type": "SpriteRenderer", "fields": {"sprite": sprite, "sortingLayerName": "Stage", "sortingOrder": order,
                                                   "color": color, "size": {"x": size[0], "y": size[1]}}}]
    c = {"name": name, "components": comps}
    if extra:
        c.update(extra)
    return c

bar = {
    "name": "HealthBarCanvas",
    "components": [
        {"type": "Transform"},
        {"type": "HealthBar", "fields": {
            "txtLevel": "Level", "bar": "Fill", "statusIndicator": "Status",
            "goodColor": {"r": 0.2, "g": 0.85, "b": 0.25, "a": 1}, "badColor": {"r": 0.9, "g": 0.2, "b": 0.15, "a": 1},
            "poison": "StatusPoison", "slow": "StatusSlow", "burn": "StatusBurn"}},
    ],
    "children": [
        sprite_child("Back", (0, 0), "HealthBarBack", {"r": 0.1, "g": 0.1, "b": 0.1, "a": 0.8}, (1.0, 0.14), 100),
        sprite_child("Fill", (0, 0), "HealthBarFill", {"r": 0.2, "g": 0.85, "b": 0.25, "a": 1}, (0.96, 0.1), 101),
        sprite_child("Status", (0.62, 0), "StatusPoison", {"r": 1, "g": 1, "b": 1, "a": 1}, (0.2, 0.2), 102),
        {"name": "Level", "components": [
            {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0.2, "z": 0}}},
            {"type": "Text", "enabled": False, "fields": {"text": "Level 1", "fontSize": 18,
                                                          "color": {"r": 1, "g": 1, "b": 1, "a": 1}}}]},
    ],
}
write_template(os.path.join(RES, 'HealthBarCanvas.json'), bar)

# ---- selection effects: a ring under the taken unit for a second ----
for name, size in (("UnitSelect", 1.0), ("UnitSelectLarge", 2.4)):
    eff = {
        "name": name,
        "components": [
            {"type": "Transform"},
            {"type": "SpriteRenderer", "fields": {"sprite": "UnitSelectRing", "sortingLayerName": "Stage",
                                                  "sortingOrder": -1,
                                                  "color": {"r": 1, "g": 0.9, "b": 0.3, "a": 0.8},
                                                  "size": {"x": size, "y": r(size * 0.35)}}},
            {"type": "SetInActiveAfterTime", "fields": {"secondsToWait": 1.0}},
        ],
    }
    write_template(os.path.join(RES, 'Effects', name + '.json'), eff)

# ---- the giants' ground slam: a dust cloud where the club or foot lands, for a moment ----
slam = {
    "name": "GroundSlam",
    "components": [
        {"type": "Transform"},
        {"type": "SpriteRenderer", "fields": {"sprite": "GroundSlamDust", "sortingLayerName": "Stage",
                                              "sortingOrder": 1,
                                              "color": {"r": 0.72, "g": 0.62, "b": 0.45, "a": 0.85},
                                              "size": {"x": 1.6, "y": 0.5}}},
        {"type": "SetInActiveAfterTime", "fields": {"secondsToWait": 0.6}},
    ],
}
write_template(os.path.join(RES, 'Effects', 'GroundSlam.json'), slam)
print("ok")


# The units' shared sprite sheet: every sprite a skeleton's attachments name.
def write_universal_sheet():
    names = set()
    for f in sorted(os.listdir(SKEL)):
        if not f.endswith('.json'):
            continue
        with open(os.path.join(SKEL, f)) as fh:
            data = json.load(fh)
        for skin in data.get('skins', []):
            for atts in skin.get('attachments', {}).values():
                for name, a in atts.items():
                    names.add(a.get('sprite', name))
    os.makedirs(os.path.join(SKEL, 'Universal'), exist_ok=True)
    with open(os.path.join(SKEL, 'Universal', 'universal.json'), 'w') as fh:
        json.dump({'sprites': sorted(names)}, fh, indent=4)


write_universal_sheet()
