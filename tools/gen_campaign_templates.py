#!/usr/bin/env python3
# Writes the templates of the campaign's screens under assets/Resources from the table below:
# the level-select popup (Data/popup/SelectLevelV2) and the flying-gems effect
# (Effects/GemRewardEffect). Their output is committed like any other data; edit the table and
# run it again (python3 tools/gen_campaign_templates.py).
#
# Choices: the level select scales in and out over 0.3 s like the notice popup; its grid, rows
# and buttons are laid out by the popup itself when it is made (rows of 28 levels as two lines of
# 14 buttons, 150 canvas units a row). The gem effect releases 30 gems a second (the effect's
# own default); each gem is a small gold square flying in real time.
from template_kit import write, v2, rect, stretch

SCALE_IN, SCALE_OUT = 2, 8
TEMPLATES = {
    # path: (animIn, animOut, time)
    "Data/popup/SelectLevelV2": (SCALE_IN, SCALE_OUT, 0.3),
}
GEMS_PER_SECOND = 30
GEM_SIZE = 28
GEM_COLOUR = {"r": 1.0, "g": 0.84, "b": 0.3, "a": 1.0}










for path, (anim_in, anim_out, time) in TEMPLATES.items():
    name = path.split('/')[-1]
    write(path, {
        "name": name,
        "components": [stretch(), {"type": name, "fields": {
            "animIn": anim_in, "animOut": anim_out, "animationTime": time, "haveBlackBackground": False}}],
        "children": [{"name": "Window", "components": [stretch(), {"type": "CanvasGroup"}]}],
    })

write("Effects/GemRewardEffect", {
    "name": "GemRewardEffect",
    "components": [stretch(), {"type": "GemRewardEffect", "fields": {
        "gemPrefab": "Gem", "gemsPerSecond": GEMS_PER_SECOND}}],
    "children": [{"name": "Gem", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (GEM_SIZE, GEM_SIZE)),
        {"type": "Image", "fields": {"color": GEM_COLOUR}}]}],
})
