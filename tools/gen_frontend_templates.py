#!/usr/bin/env python3
# Writes the front end's templates under assets/Resources from the tables below: the popup layer
# (Data/UISupport), the loading overlay (Data/LoadingScreen), the fade (FadeOutIn) and the shared
# popups (Data/popup/<class>). Its output is committed like any other data; edit the tables and
# run it again (python3 tools/gen_frontend_templates.py). The choices are written down in
# assets/Resources/Data/README.md.
from template_kit import write, v2, colour, rect, stretch, image, text, node

# PopupAnimation members.
NONE, FADE_IN, SCALE_IN, TOP_DOWN, BOTTOM_UP, LEFT_IN, RIGHT_IN = range(7)
FADE_OUT, SCALE_OUT, TOP_UP, BOTTOM_DOWN, RIGHT_OUT, LEFT_OUT = range(7, 13)

# The shared popups: animations, timing and layout of each.
POPUPS = [
    # class,             animIn,   animOut,   time, black, closeButton, panel size,  label
    ("NoticeV2",          SCALE_IN, SCALE_OUT, 0.3,  False, False,       (720, 160), "txtNotice"),
    ("ReceiveCurrencyV2", FADE_IN,  FADE_OUT,  0.25, True,  False,       (420, 300), "txtAmount"),
    ("ReceiveItemV2",     TOP_DOWN, TOP_UP,    0.3,  True,  True,        (420, 340), "txtAmount"),
]

# Canvas sorting: the battle's HUD is 0, popups above it, the fade above those, the loading
# overlay on top of everything.
POPUP_CANVAS_ORDER = 50
FADE_CANVAS_ORDER = 90
LOADING_CANVAS_ORDER = 100


















def popup(cls, anim_in, anim_out, time, black, close, size, label):
    panel_children = []
    fields = {"animIn": anim_in, "animOut": anim_out, "animationTime": time,
              "haveBlackBackground": black}
    if cls == "NoticeV2":
        panel_children.append(node("Text", [stretch(), text("", 30)]))
        fields["txtNotice"] = "Window/Panel/Text"
    else:
        panel_children.append(node("Icon", [rect(size=(120, 120), pos=(0, 50)), image(colour(1, 0.85, 0.2), "Gem")]))
        panel_children.append(node("Amount", [rect(size=(300, 60), pos=(0, -60)), text("", 40)]))
        fields["icon"] = "Window/Panel/Icon"
        fields[label] = "Window/Panel/Amount"
    if close:
        panel_children.append(node("CloseButton", [rect((1, 1), (1, 1), (64, 64), (-20, -20)),
                                                   image(colour(0.8, 0.25, 0.2)), {"type": "Button"}],
                                   [node("Label", [stretch(), text("X", 30)])]))
        fields["btnClose"] = "Window/Panel/CloseButton"
    panel = node("Panel", [rect(size=size), image(colour(0.16, 0.2, 0.3, 0.95))], panel_children)
    window_children = []
    if black:
        window_children.append(node("Background", [stretch(), image(colour(0, 0, 0, 0.7))]))
    window_children.append(panel)
    window = node("Window", [stretch(), {"type": "CanvasGroup"}], window_children)
    write("Data/popup/" + cls, node(cls, [stretch(), {"type": cls, "fields": fields}], [window]))


for p in POPUPS:
    popup(*p)

write("Data/UISupport", node("UISupport", [
    {"type": "UISupport", "fields": {"isDontDestroy": True, "transPopup": "PopupCanvas/Popups",
                                     "_canvasRect": "PopupCanvas"}},
    {"type": "ResourceAssetManager", "fields": {"spCurrency": {
        # Every currency: the battle items by their catalogue icon, the chest as a chest
        # (tools/gen_shop_assets.py draws them).
        "keyData": list(range(19)),
        "valueData": ["Gem", "Gold", "Spin", "Key"] + ["Items/" + n for n in (
            "MINER_GOLD_RUSH", "ZEDUVUDURI_RAGE", "PELTHAR_RAIN", "VEZUZIDA_MADNESS", "SPAWN_OLMIRA", "STATUE_TURRET",
            "GOLDEN_VEZUZIDA", "THE_ELITE", "THE_ANCIENT_GIANT", "BASIC_LOOT_BOX", "THANOS_GIANT",
            "ZOMBIE_TANK_SUMMON", "ZOMBIE_RIDER")] + ["Chest", "Meat"]}}},
    {"type": "AudioPlayer", "fields": {"numChannels": 4}},
    {"type": "SoundManager2"},
], [node("PopupCanvas", [rect(), {"type": "Canvas", "fields": {"sortingOrder": POPUP_CANVAS_ORDER}},
                         {"type": "SetCanvasCameraToMain"}],
         [node("Popups", [stretch()])])]))

write("Data/LoadingScreen", node("LoadingScreen", [
    {"type": "LoadingScreen", "fields": {"isDontDestroy": True}},
], [node("Canvas", [rect(), {"type": "Canvas", "fields": {"sortingOrder": LOADING_CANVAS_ORDER}},
                    {"type": "SetCanvasCameraToMain"}], [
    node("Background", [stretch(), image(colour(0.08, 0.1, 0.16))]),
    node("Label", [rect((0.5, 0.5), (0.5, 0.5), (600, 80), (0, -40)), text("Loading...", 44),
                   {"type": "Localize", "fields": {"term": "Loading"}}]),
])]))

write("FadeOutIn", {"name": "FadeOutIn", "tag": "Fade", "components": [{"type": "FadeOutIn"}], "children": [
    node("Canvas", [rect(), {"type": "Canvas", "fields": {"sortingOrder": FADE_CANVAS_ORDER}},
                    {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}}],
         [node("Black", [stretch(), image(colour(0, 0, 0))])])]})
