#!/usr/bin/env python3
"""Writes layouts/WeaponWorkshop/WeaponWorkshopScene.json: the weapon workshop's layout.

Seventeen pages of the same widgets, one per weapon, are easier to keep alike from here than by hand.
The game fills in names, descriptions, pictures and figures; the layout gives places and looks. Run it
after changing the look, then rebuild (the repository keeps the JSON it writes):

    python3 assets/workshop_layout.py
"""

import json
import os

SHEET = "WeaponWorkshop/WeaponWorkshop.plist"
FONT = "Fonts/vecna/Vecna.ttf"
WIDTH, HEIGHT = 768, 1136
HUD_HEIGHT = 200
PAGE_HEIGHT = HEIGHT - HUD_HEIGHT
WEAPONS = 17

# The panel's counts: metals on the upper row, elements below, a column each.
COUNT_ROWS = [["copper", "silver", "gold", "platinum"], ["earth", "water", "wind", "fire"]]


def frame(name):
    return {"texture": "WeaponWorkshop/%s.png" % name, "resType": "plist"}


def text(name, pos, value, size, colour, **extra):
    node = {"type": "Text", "name": name, "position": pos,
            "props": {"text": value, "fontName": FONT, "fontSize": size, "color": colour}}
    node["props"].update(extra.pop("props", {}))
    node.update(extra)
    return node


def button(name, pos, art, title, size, disabled=True):
    props = {"normal": "WeaponWorkshop/%s.png" % art, "pressed": "WeaponWorkshop/%sPressed.png" % art,
             "resType": "plist", "pressedAction": True, "title": title, "fontName": FONT, "fontSize": size,
             "titleColor": [255, 255, 255]}
    if disabled:
        props["disabled"] = "WeaponWorkshop/%sDisabled.png" % art
    return {"type": "Button", "name": name, "position": pos, "props": props}


def hud():
    children = [
        button("backButton", [78, 156], "backButton", "BACK", 30, disabled=False),
        text("workshopTitle", [440, 156], "WEAPON WORKSHOP", 46, [255, 214, 102]),
    ]
    for row, kinds in enumerate(COUNT_ROWS):
        y = 92 - row * 58
        for column, kind in enumerate(kinds):
            x = 96 + column * 192
            children.append({"type": "ImageView", "name": kind + "CountBox", "position": [x, y],
                             "props": frame("countBox")})
            children.append({"type": "ImageView", "name": kind + "Icon", "position": [x - 50, y], "scale": 0.75,
                             "props": {"texture": "WeaponWorkshop/%sThumb.png" % kind}})
            children.append(text(kind + "Count", [x + 22, y], "0", 32, [255, 255, 255]))
    return {"type": "ImageView", "name": "HUD", "anchor": [0, 1], "position": [0, HEIGHT],
            "size": [WIDTH, HUD_HEIGHT], "props": frame("hudBG"), "children": children}


def page(number):
    marks = [{"type": "ImageView", "name": "upgradeLevel%d" % i, "position": [55 + (i - 1) * 75, 35],
              "visible": False, "props": frame("levelStar")} for i in (1, 2, 3)]
    children = [
        text("weaponName", [384, 885], "Weapon", 50, [255, 214, 102]),
        {"type": "ImageView", "name": "weaponFrame", "position": [384, 690], "props": frame("weaponFrame")},
        {"type": "ImageView", "name": "weaponImage", "position": [384, 690],
         "props": {"texture": "WeaponWorkshop/weapon%d.png" % number}},
        {"type": "ImageView", "name": "upgradeBar", "position": [384, 478], "props": frame("upgradeBar"),
         "children": marks},
        text("currentDPS", [362, 412], "0", 40, [255, 255, 255]),
        {"type": "ImageView", "name": "damageIcon", "anchor": [0, 0.5], "position": [400, 412],
         "props": frame("damageIcon")},
        text("weaponDescription", [384, 345], "", 26, [225, 215, 200],
             props={"areaSize": [660, 84], "hAlign": "center", "vAlign": "center"}),
        button("upgradeButton", [384, 254], "upgradeButton", "FORGE", 40),
        text("nextUpgrade", [384, 184], "Next Upgrade: 0", 30, [180, 230, 255]),
        {"type": "ImageView", "name": "nextUpgradeDamageIcon", "anchor": [0, 0.5], "position": [500, 184],
         "props": frame("damageIcon")},
        {"type": "Panel", "name": "nextUpgradeMateriaHolder", "position": [384, 134], "size": [0, 0]},
        button("equipButton", [384, 50], "equipButton", "EQUIP", 36),
    ]
    return {"type": "Panel", "name": "weaponPage%d" % number, "size": [WIDTH, PAGE_HEIGHT], "children": children}


def layout():
    root = {"type": "Layer", "name": "WeaponWorkshopScene", "size": [WIDTH, HEIGHT], "children": [
        {"type": "ImageView", "name": "background", "position": [WIDTH // 2, HEIGHT // 2],
         "props": {"texture": "WeaponWorkshop/workshopBG.png"}},
        {"type": "PageView", "name": "weaponPageView", "anchor": [0, 0], "position": [0, 0],
         "size": [WIDTH, PAGE_HEIGHT], "props": {"threshold": 160, "clipping": True},
         "children": [page(n) for n in range(1, WEAPONS + 1)]},
        {"type": "Button", "name": "leftButton", "position": [52, 690],
         "props": {"normal": "WeaponWorkshop/leftArrow.png", "pressed": "WeaponWorkshop/leftArrowPressed.png",
                   "resType": "plist", "pressedAction": True}},
        {"type": "Button", "name": "rightButton", "position": [716, 690],
         "props": {"normal": "WeaponWorkshop/rightArrow.png", "pressed": "WeaponWorkshop/rightArrowPressed.png",
                   "resType": "plist", "pressedAction": True}},
        hud(),
    ]}
    return {"version": 1, "sheets": [SHEET], "root": root}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "layouts", "WeaponWorkshop", "WeaponWorkshopScene.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(layout(), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
