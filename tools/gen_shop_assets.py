#!/usr/bin/env python3
# Writes the shop's data from the tables below: the currency icons' looks, and the unit skins: one template per skin under
# assets/Resources/Skins/, the skins' gear as attachments of the five skinnable soldiers'
# skeletons (assets/Skeletons/<Kind>.json, default skin), how that gear is drawn
# (assets/Config/sprite_looks.json) and the units' shared sprite list. Run it after
# tools/gen_unit_assets.py (which writes the skeletons afresh): python3 tools/gen_shop_assets.py
#
# Currency icons: every one of the 19 currencies has an icon (the popup layer's icon table,
# tools/gen_frontend_templates.py, names them): gems a cyan diamond, gold a gold coin, spins a
# ring, keys a key-yellow triangle, meat a red ellipse, the chest a brown box, and each battle item
# "Items/<member name>" a shape in the colour of its army branch.
#
# Choices (the rules leave the skins to the editor):
# - Only the five skinnable kinds have skins: MINER, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL.
# - Each kind's free skin "<kind>Default" carries no gear of its own, so a soldier wearing it
#   keeps the gear of its campaign upgrades: the default look is the look without skins. Its
#   type key is "default", which never makes the statue's sash.
# - Three sets, each a skin for every kind, named "<kind><Set>" so the set's type key is the
#   statue sash's name: "leaf" (400 gems, green), "golden" (700, gold), "shadow" (1000, dark).
#   Wearing one set on all five kinds shows that sash on the statue (its bonus gold and healing).
#   Chests draw them with the weight 3000 / price: 8, 4 and 3 against 300 for 10 gems.
# - A skin dresses the slots that kind's dressing reads: the miner's pick and bag, the
#   swordsman's sword and helmet, the archer's quiver, the spearman's spear, helmet and pennant
#   (its "Arrow1" slot), the vorakel's staff and hat. One entry per list: every upgrade level
#   wears the same piece. The gear copies the shape and size of the piece it replaces.
# - Perks: the golden set builds a little faster (hasIncreasedBuildSpeed on the miner), the
#   shadow swordsman steals life; the leaf set has none. Perks are read by the battle only for
#   the player's army.
import json, os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')
SKEL = os.path.join(ROOT, 'Skeletons')
SKINS = os.path.join(ROOT, 'Resources', 'Skins')
LOOKS = os.path.join(ROOT, 'Config', 'sprite_looks.json')

UNIT = {'MINER': 0, 'ZEDUVUDURI': 1, 'ARCHER': 2, 'VEZUZIDA': 3, 'VORAKEL': 6}
SKELETON = {'MINER': 'Miner', 'ZEDUVUDURI': 'Zeduvuduri', 'ARCHER': 'Archer', 'VEZUZIDA': 'Vezuzida',
            'VORAKEL': 'Vorakel'}
FIELD = {'weapon': 'weaponAttachments', 'bag': 'bagAttachments', 'helm': 'helmetAttachments',
         'Quiver1': 'quiverAttachments', 'Arrow1': 'arrowAttachments'}

# kind -> [(slot, base attachment whose shape and size the skin's piece copies, piece name)]
GEAR = {
    'MINER': [('weapon', 'pickaxe2', 'pickaxe'), ('bag', 'bag2', 'bag')],
    'ZEDUVUDURI': [('weapon', 'sword1', 'sword'), ('helm', 'helm3', 'helm')],
    'ARCHER': [('Quiver1', 'quiver1', 'quiver')],
    'VEZUZIDA': [('weapon', 'spear1', 'spear'), ('helm', 'helm_spartan2', 'helm_spartan'), ('Arrow1', None, 'pennant')],
    'VORAKEL': [('weapon', 'staff1', 'staff'), ('helm', 'hat1', 'hat')],
}
# The spearman's pennant has no base piece: a small flag at the hand.
PENNANT = {'x': 0.05, 'y': 0.42, 'width': 0.16, 'height': 0.1}

SETS = [
    # set, title, price, colour of the gear, outline, description lines
    ('Leaf', 'Leaf', 400, '4caf50', '1b3a1ca0', ['Woven from the forest', 'A green set for all five']),
    ('Golden', 'Golden', 700, 'e6c229', '5a4a10a0', ['Polished gold gear', 'Wear all five for the golden sash']),
    ('Shadow', 'Shadow', 1000, '2c2c3a', '9090c0a0', ['Forged in the dark', 'Wear all five for the shadow sash']),
]
PERKS = {('Golden', 'MINER'): ['hasIncreasedBuildSpeed'], ('Shadow', 'ZEDUVUDURI'): ['hasLifeSteal']}
TITLES = {'MINER': 'Miner', 'ZEDUVUDURI': 'Swordsman', 'ARCHER': 'Archer', 'VEZUZIDA': 'Spearman', 'VORAKEL': 'Vorakel'}


def lower_first(s):
    return s[0].lower() + s[1:]


def skin_template(name, kind, cost, title, description, gear, perks):
    fields = {'unit': UNIT[kind], 'cost': cost, 'title': title, 'description': '\n'.join(description)}
    for slot, piece in gear:
        fields[FIELD[slot]] = [piece]
    for p in perks:
        fields[p] = True
    return {'name': name, 'components': [{'type': 'Skin', 'fields': fields}]}


def write(path, data, indent):
    with open(path, 'w') as f:
        json.dump(data, f, indent=indent)
        f.write('\n')


ICONS = {
    'Gem': ('triangle', '40d8ff'), 'Gold': ('ellipse', 'f2c230'), 'Spin': ('ring', 'c070ff'),
    'Key': ('triangle', 'ffe060'), 'Meat': ('ellipse', 'd0483c'), 'Chest': ('rect', '8a5a2a'),
    'Items/MINER_GOLD_RUSH': ('ellipse', 'f2c230'), 'Items/ZEDUVUDURI_RAGE': ('triangle', 'e04030'),
    'Items/PELTHAR_RAIN': ('rect', '8b5a2b'), 'Items/VEZUZIDA_MADNESS': ('triangle', 'c03060'),
    'Items/SPAWN_OLMIRA': ('ellipse', '60e080'), 'Items/STATUE_TURRET': ('rect', '8c8a84'),
    'Items/GOLDEN_VEZUZIDA': ('triangle', 'e0b030'), 'Items/THE_ELITE': ('rect', 'c05060'),
    'Items/THE_ANCIENT_GIANT': ('ellipse', '9a8060'), 'Items/BASIC_LOOT_BOX': ('rect', '8a5a2a'),
    'Items/THANOS_GIANT': ('ellipse', '8050c0'), 'Items/ZOMBIE_TANK_SUMMON': ('rect', '70a050'),
    'Items/ZOMBIE_RIDER': ('triangle', '60904a'),
}


def main():
    os.makedirs(SKINS, exist_ok=True)
    for f in os.listdir(SKINS):
        if f.endswith('.json'):
            os.remove(os.path.join(SKINS, f))
    with open(LOOKS) as f:
        looks = json.load(f)
    for name, (shape, color) in ICONS.items():
        looks['sprites'][name] = {'shape': shape, 'color': color, 'outline': '101018c0'}
    for kind in UNIT:
        default = lower_first(SKELETON[kind]) + 'Default'
        write(os.path.join(SKINS, default + '.json'),
              skin_template(default, kind, 0, 'Classic ' + TITLES[kind], ['The look of the ranks'], [], []), 4)
        path = os.path.join(SKEL, SKELETON[kind] + '.json')
        with open(path) as f:
            skel = json.load(f)
        attachments = next(s for s in skel['skins'] if s['name'] == 'default')['attachments']
        for set_name, set_title, cost, color, outline, description in SETS:
            gear = []
            for slot, base, piece in GEAR[kind]:
                name = f'{piece}_{set_name.lower()}'
                slot_atts = attachments.setdefault(slot, {})
                region = dict(slot_atts[base]) if base else dict(PENNANT)
                region['sprite'] = name
                slot_atts[name] = region
                base_look = looks['sprites'].get(base, {'shape': 'rect'}) if base else {'shape': 'triangle'}
                look = dict(base_look)
                look['color'] = color
                look['outline'] = outline
                looks['sprites'][name] = look
                gear.append((slot, name))
            name = lower_first(SKELETON[kind]) + set_name
            write(os.path.join(SKINS, name + '.json'),
                  skin_template(name, kind, cost, f'{set_title} {TITLES[kind]}', description, gear,
                                PERKS.get((set_name, kind), [])), 4)
        write(path, skel, 1)
    with open(LOOKS, 'w') as f:
        json.dump(looks, f, indent=2)
        f.write('\n')
    # The shared sprite list: every sprite a skeleton's attachments name.
    names = set()
    for f in sorted(os.listdir(SKEL)):
        if not f.endswith('.json'):
            continue
        with open(os.path.join(SKEL, f)) as fh:
            data = json.load(fh)
        for skin in data.get('skins', []):
            for atts in skin.get('attachments', {}).values():
                for n, a in atts.items():
                    names.add(a.get('sprite', n))
    write(os.path.join(SKEL, 'Universal', 'universal.json'), {'sprites': sorted(names)}, 4)
    print('ok')


main()
