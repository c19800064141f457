#!/usr/bin/env python3
# Writes the army-unit catalogue of the army battles (PvP, shadow tower, survival, world boss):
# assets/Resources/Data/UnitDataCache.json, the template of the catalogue holder the game keeps
# across scenes. Its output is committed like any other data; edit the tables below and run it
# again (python3 tools/gen_army_units.py). The choices are written down in gen_army_units.md.
#
# Where each value comes from:
# - the kinds and their prices: "armyPrices" of assets/Config/OnlineRules.json, the table the
#   local backend prices "SaveTeam" with, so the editor shows what the server charges;
# - base health, damage, range and speed: the kind's battle template
#   (assets/Resources/Units/<Kind>.json), so a level-0 soldier is the campaign's soldier;
# - names, icons and the equipment tiers: the tables below. Every attachment named here exists
#   in the kind's skeleton (assets/Skeletons/<Kind>.json); the tool stops when one does not;
# - the avatar set every screen draws (avatarData): the avatar pictures of
#   tools/gen_board_assets.py, which draws their looks.
import json
import os

from gen_board_assets import AVATAR_NAMES
from template_kit import write

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')

# Unit.Type numbers of the kinds this catalogue can describe.
TYPE_NUMBER = {'MINION': 0, 'ZEDUVUDURI': 1, 'ARCHER': 2, 'VEZUZIDA': 3, 'VORAKEL': 4, 'GIANT': 5, 'ZEUS': 30}

# kind: (template and skeleton name, display name, buy-button icon)
KINDS = {
    'MINION': ('Minion', 'Minion', 'Minion'),
    'ZEDUVUDURI': ('Zeduvuduri', 'Swordsman', 'Zeduvuduri'),
    'ARCHER': ('Archer', 'Archer', 'Archer'),
    'VEZUZIDA': ('Vezuzida', 'Spearman', 'Vezuzida'),
    'VORAKEL': ('Vorakel', 'Mage', 'Vorakel'),
    'GIANT': ('Giant', 'Giant', 'Giant'),
    'ZEUS': ('Zeus', 'Thunder god', 'Zeus'),
}

SLOTS = ('slot_helm', 'slot_weapon', 'slot_arrow1', 'slot_bag', 'slot_quiver')
SKELETON_SLOT = {'slot_helm': 'helm', 'slot_weapon': 'weapon', 'slot_arrow1': 'Arrow1', 'slot_bag': 'bag',
                 'slot_quiver': 'Quiver1'}

# Equipment by tier (tier = level / 5 rounded up: level 0 -> 0, 1-5 -> 1, ..., 26-30 -> 6).
# Per kind and slot: the tier from which each attachment is worn; before the first entry the
# slot stays as the skeleton has it (an empty name). Tier 0 is always written, as the game
# expects of every table.
GEAR = {
    'MINION': {},
    'ZEDUVUDURI': {'slot_weapon': [(2, 'sword1'), (4, 'sword2'), (6, 'sword3')],
                   'slot_helm': [(1, 'helm1'), (3, 'helm2'), (5, 'helm3')]},
    'ARCHER': {'slot_weapon': [(2, 'bow1'), (5, 'bow2')],
               'slot_helm': [(1, 'hood'), (3, 'hood1'), (6, 'hood2')],
               'slot_arrow1': [(3, 'arrow1'), (6, 'arrow2')],
               'slot_quiver': [(2, 'quiver1'), (4, 'quiver2'), (6, 'quiver3')]},
    'VEZUZIDA': {'slot_weapon': [(2, 'spear1'), (5, 'spear2')],
                 'slot_helm': [(3, 'helm_spartan1'), (6, 'helm_spartan2')],
                 'slot_bag': [(4, 'shield1')]},
    'VORAKEL': {'slot_weapon': [(3, 'staff1')], 'slot_helm': [(5, 'hat1')]},
    'GIANT': {'slot_weapon': [(2, 'club1'), (5, 'club2')]},
    'ZEUS': {},
}
TIERS = 7  # 0 .. 6 covers the level cap of 30

# Offered in the buy row and the upgrade list. Zeus is in the upgrade list only: the editor
# never offers Zeus in its buy row, but the shadow tower summons thunder gods at the player's
# level.
ACTIVE = {'MINION', 'ZEDUVUDURI', 'ARCHER', 'VEZUZIDA', 'VORAKEL', 'GIANT', 'ZEUS'}


def read(path):
    with open(os.path.join(ASSETS, path)) as f:
        return json.load(f)


def template_stats(name):
    for c in read(os.path.join('Resources', 'Units', name + '.json'))['components']:
        f = c.get('fields', {})
        if 'maxHealth' in f:
            return f['maxHealth'], f['attackDamage'], f['attackRange'], f.get('runPower', 0), f.get('standAnimations', [])
    raise SystemExit(f'{name}: no unit component with stats')


def skeleton_attachments(name):
    skel = read(os.path.join('Skeletons', name + '.json'))
    found = {}
    for skin in skel['skins']:
        for slot, atts in skin['attachments'].items():
            found.setdefault(slot, set()).update(atts)
    return found


def slot_table(kind, skeleton):
    gear = GEAR[kind]
    known = skeleton_attachments(skeleton)
    for field, steps in gear.items():
        for _, att in steps:
            if att not in known.get(SKELETON_SLOT[field], set()):
                raise SystemExit(f'{kind}: the skeleton {skeleton} has no attachment {att} in {SKELETON_SLOT[field]}')
    keys, values = [], []
    for tier in range(TIERS if gear else 1):
        entry = {}
        for field in SLOTS:
            worn = ''
            for from_tier, att in gear.get(field, []):
                if tier >= from_tier:
                    worn = att
            entry[field] = worn
        keys.append(tier)
        values.append(entry)
    return {'datas': {'_keys': keys, '_values': values}}


def main():
    prices = read(os.path.join('Config', 'OnlineRules.json'))['armyPrices']
    unknown = set(prices) - set(KINDS)
    if unknown:
        raise SystemExit(f'the price table names kinds without a catalogue row: {sorted(unknown)}')
    keys, values = [], []
    for kind in sorted(prices, key=lambda k: TYPE_NUMBER[k]):
        skeleton, name, icon = KINDS[kind]
        health, damage, rng, speed, stand = template_stats(skeleton)
        keys.append(TYPE_NUMBER[kind])
        values.append({'unitType': TYPE_NUMBER[kind], 'isActive': kind in ACTIVE, 'name': name, 'price': prices[kind],
                       'health': health, 'damage': damage, 'range': rng, 'speed': speed, 'icon': icon,
                       'standAnim': stand, 'slots': slot_table(kind, skeleton)})
    cache = {'name': 'UnitDataCache', 'components': [
        {'type': 'UnitDataCache', 'fields': {'isDontDestroy': True, 'unitData': {'datas': {'_keys': keys, '_values': values}},
                                              'avatarData': {'avatars': AVATAR_NAMES}}}]}
    write('Data/UnitDataCache', cache, indent=1)


if __name__ == '__main__':
    main()
