# The template tools' shared writers: a template is a JSON node tree (name, components,
# children) under assets/Resources. Every generator builds its nodes with these, so one
# change of the format is made here once.
import json
import os

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Resources')
WHITE = {"r": 1, "g": 1, "b": 1, "a": 1.0}


def write(path, data, indent=4):
    """Writes assets/Resources/<path>.json, making its folders."""
    full = os.path.join(RES, path + '.json')
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        json.dump(data, f, indent=indent, ensure_ascii=False)
        f.write("\n")


def v2(x, y):
    return {"x": x, "y": y}


def colour(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": v2(*anchor_min), "anchorMax": v2(*anchor_max),
        "anchoredPosition": v2(*pos), "sizeDelta": v2(*size)}}


def stretch():
    return rect((0, 0), (1, 1), (0, 0))


def image(c, sprite="", hit=True):
    fields = {"color": c}
    if sprite:
        fields["sprite"] = sprite
    if not hit:
        fields["raycastTarget"] = False
    return {"type": "Image", "fields": fields}


def text(t, size, c=WHITE, align=4, hit=True):
    fields = {"text": t, "fontSize": size, "color": c, "alignment": align}
    if not hit:
        fields["raycastTarget"] = False
    return {"type": "Text", "fields": fields}


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n
