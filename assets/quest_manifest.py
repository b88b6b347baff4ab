#!/usr/bin/env python3
"""Writes manifest.d/quest.json: the placeholder art, fonts and sounds of the quest and the weapons.

The quest's atlases name hundreds of frames (every enemy's idle loop, the hero's poses with each of the
seventeen weapons); most of them show one of a few drawings, so each frame list is a handful of
drawings with aliases. Run it after changing the look, then rebuild (the pack is generated from the
JSON, which is what the repository keeps):

    python3 assets/quest_manifest.py
"""

import json
import os

Q = "GameplayTextures/QuestTextures/"

# ---- enemies ---------------------------------------------------------------------------------------

# id: (label, shape, fill, idle frames, idle format, hit frame, atlas)
ORDINARY = [
    ("POTTED\nPLANT", "pentagon", "#3fa34d", 20, "ZombiePlant/ZombiePlantIdleAnim/Anim00%02d.png",
     "ZombiePlant/hitAnim.png", "zombiePlantAnim.plist"),
    ("DRUMMER\nFOX", "pentagon", "#e07b24", 15, "Fox/FoxIdleAnim/Anim00%02d.png", "Fox/hitAnim.png",
     "foxAnim.plist"),
    ("FISHER\nMAN", "roundrect", "#2f7fb5", 23, "EvilFisherMan/EvilFisherManIdleAnim/Anim00%02d.png",
     "EvilFisherMan/hitAnim.png", "evilFisherMan.plist"),
    ("3-EYED\nJAGUAR", "octagon", "#d8b21f", 45, "Tiger/TigerIdleAnim/Anim00%02d.png", "Tiger/hitAnim.png",
     "tigerAnim.plist"),
    ("WINGED\nPIG", "circle", "#e58fb0", 18, "Pig/PigIdleAnim/Anim00%02d.png", "Pig/hitAnim.png",
     "pigAnim.plist"),
    ("WINGED\nSNAKE", "diamond", "#8a4fc1", 18, "Snake/SnakeIdleAnim/Anim00%02d.png", "Snake/hitAnim.png",
     "snakeAnim.plist"),
    ("4-ARMED\nBEAR", "hexagon", "#7b5132", 30, "Bear/BearIdleAnim/Anim00%02d.png", "Bear/hitAnim.png",
     "bearAnim.plist"),
    ("SWAMP\nMAN", "ellipse", "#5f7a2a", 23, "EvilSwampMan/EvilSwampManIdleAnim/Anim00%02d.png",
     "EvilSwampMan/hitAnim.png", "evilSwampManAnim.plist"),
    ("FIRE\nMAN", "star", "#d9431e", 23, "EvilFireMan/EvilFireManIdleAnim/Anim00%02d.png",
     "EvilFireMan/hitAnim.png", "evilFireManAnim.plist"),
    ("DESERT\nWALKER", "roundrect", "#c9a56b", 23, "EvilDesertMan/EvilDesertManIdleAnim/Anim00%02d.png",
     "EvilDesertMan/hitAnim.png", "evilDesertManAnim.plist"),
    ("FIREFLY", "circle", "#9fc21f", 15, "ZombieFirefly/ZombieFireflyIdleAnim/Anim00%02d.png",
     "ZombieFirefly/hitAnim.png", "zombieFireFlyAnim.plist"),
]
GENERALS = [
    ("TRUBBUL", "#8e1b1b", "#f4c20d"),
    ("BLOKHED", "#1b3f8e", "#f4c20d"),
    ("BADDGUYE", "#4b1b8e", "#f4c20d"),
    ("SUFFAR", "#8e5a1b", "#f4c20d"),
    ("TUFFWON", "#1b6b3a", "#f4c20d"),
    ("FABYULOS", "#8e1b6b", "#f4c20d"),
    ("BOLTTS", "#2b2b2b", "#f4c20d"),
]


def with_boxes(drawing):
    """Drawings here give margins ("inset": left, top, right, bottom); the generator takes the box the
    shape is drawn in ("box": x, y, w, h)."""
    if "inset" in drawing:
        left, top, right, bottom = drawing.pop("inset")
        drawing["box"] = [left, top, drawing["width"] - left - right, drawing["height"] - top - bottom]
    for frame in drawing.get("frames", []):
        with_boxes(frame)
    return drawing


def shade(colour, factor):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = (lambda c: min(255, int(c + (255 - c) * factor))) if factor > 0 else (lambda c: int(c * (1 + factor)))
    return "#%02x%02x%02x" % (mix(r), mix(g), mix(b))


def idle_loop(fmt, count, drawing_a, drawing_b):
    """Two drawings taking turns: the first half of the loop shows the first, the rest the second."""
    names = [fmt % i for i in range(1, count + 1)]
    half = (count + 1) // 2
    a = dict(drawing_a, name=names[0])
    if half > 1:
        a["aliases"] = names[1:half]
    frames = [a]
    if count > half:
        b = dict(drawing_b, name=names[half])
        if count > half + 1:
            b["aliases"] = names[half + 1:]
        frames.append(b)
    return frames


def enemies():
    entries = []
    for label, shape, fill, count, fmt, hit, atlas in ORDINARY:
        # The name rides high: the hero stands in front of the enemy's lower half.
        text = label + "\n \n \n "
        body = {"width": 300, "height": 380, "shape": shape, "fill": fill, "gradient": True,
                "outline": {"color": shade(fill, -0.55), "width": 6}, "label": text}
        breathe = dict(body, fill=shade(fill, 0.12))
        frames = idle_loop(fmt, count, body, breathe)
        frames.append(dict(body, name=hit, fill="#ffffff", outline={"color": "#d62828", "width": 10},
                           labelColor="#d62828"))
        entries.append({"kind": "sheet", "name": Q + "Enemies/" + atlas, "frames": frames,
                        "note": "An ordinary enemy: its idle loop (two drawings) and its hit frame."})
    for stage, (name, fill, trim) in enumerate(GENERALS, start=1):
        # Wider and taller than any ordinary enemy, yet below the countdown over its head on a tall screen.
        body = {"width": 380, "height": 350, "shape": "octagon", "fill": fill, "gradient": True,
                "outline": {"color": trim, "width": 14}, "label": "GENERAL\n" + name + "\n \n \n "}
        breathe = dict(body, fill=shade(fill, 0.15))
        fmt = "BossIsland%d/BossIdleAnim/Boss00%%02d.png" % stage
        frames = idle_loop(fmt, 20, body, breathe)
        frames.append(dict(body, name="BossIsland%d/BossHitAnim.png" % stage, fill="#ffffff",
                           outline={"color": "#d62828", "width": 16}, labelColor="#d62828"))
        entries.append({"kind": "sheet", "name": Q + "Enemies/Boss/bossIsland_%d.plist" % stage, "frames": frames,
                        "note": "World %d's general: bigger than any ordinary enemy, gold-trimmed." % stage})
    return entries


# ---- the hero --------------------------------------------------------------------------------------

HERO_W, HERO_H = 180, 220
# Weapon colours by id, dagger first.
WEAPON_COLOURS = ["#c0c6cc", "#8a8f96", "#b5651d", "#d9dde2", "#9b59b6", "#707070", "#e0b000", "#a9cce3",
                  "#c0392b", "#6e4b2a", "#48c9b0", "#34495e", "#e67e22", "#f1c40f", "#aed6f1", "#922b21",
                  "#1c1c1c"]
WEAPON_NAMES = ["Dagger", "Hammer", "Tomahawk", "Short\nSword", "Twisted\nSword", "Mace", "Curved\nSword",
                "Long\nSword", "Demon\nBane", "Bear\nPaw", "Mystic\nStingers", "Assassin's\nFingers",
                "Exotic\nKnives", "Crescent\nBlades", "Holy\nWind", "Claws of\nVengeance", "Wraith King's\nGlove"]
WEAPON_PICTURES = ["dagger", "hammer", "tomahawk", "shortSword", "twistedSword", "mace", "curvedSword",
                   "longSword", "demonBane", "bearPaw", "mysticStingers", "assaissinsFingers", "exoticKnives",
                   "crescentBlades", "holyWind", "clawsOfVengeance", "wraithKingsGlove"]
WEAPON_SHAPES = ["diamond", "rect", "triangle", "diamond", "star", "octagon", "ellipse", "diamond", "star",
                 "hexagon", "diamond", "pentagon", "triangle", "ellipse", "star", "pentagon", "octagon"]


def double_handed(weapon_id):
    return weapon_id >= 9


def hero():
    frames = []
    # Bodies: the hero from behind, a cloak with a hood; the double-handed stance wears a gold trim. The
    # figure stands a little above the frame's foot, clear of the labels below the stage on small screens.
    single = {"width": HERO_W, "height": HERO_H, "shape": "roundrect", "radius": 30, "fill": "#2e5fa8",
              "gradient": True, "inset": [50, 28, 50, 24], "outline": {"color": "#14305c", "width": 4},
              "label": "HERO"}
    double = dict(single, fill="#2a7f7a", outline={"color": "#e0b000", "width": 5})
    frames += idle_loop("IdleAnim/Anim00%02d.png", 29, single, dict(single, inset=[50, 32, 50, 24]))
    frames += idle_loop("IdleAnimDoubleHanded/Anim00%02d.png", 29, double, dict(double, inset=[50, 32, 50, 24]))
    for pose in range(1, 9):
        # Leaning into the strike, left or right by pose.
        lean = [30, 50, 70, 50] if pose % 2 else [70, 50, 30, 50]
        body = single if pose <= 4 else double
        frames.append(dict(body, name="ActionPoses/ActionPose_%d.png" % pose,
                           inset=[lean[0], 36, lean[2], 24], fill=shade(body["fill"], -0.2)))
    for w in range(1, 18):
        wid = w - 1
        colour = WEAPON_COLOURS[wid]
        if double_handed(wid):
            # One in each hand: a wide piece whose two ends show either side of the body.
            idle = {"inset": [0, 96, 0, 70]}
            raised = {"inset": [0, 6, 0, 164]}
        else:
            idle = {"inset": [128, 30, 8, 60]}
            raised = {"inset": [100, 0, 8, 120]}
        blade = {"width": HERO_W, "height": HERO_H, "shape": WEAPON_SHAPES[wid], "fill": colour,
                 "outline": {"color": shade(colour, -0.6), "width": 3}}
        names = ["IdleWeapon/MainCharacterIdleWeapon%02d/MainCharacterIdleWeapon00%02d.png" % (w, i)
                 for i in range(1, 30)]
        frames.append(dict(blade, name=names[0], aliases=names[1:], **idle))
        poses = ["ActionPoses/MainCharacterActionPose%02d/MainCharacterActionPoseWeapon%02d.png" % (a, w)
                 for a in range(1, 5)]
        frames.append(dict(blade, name=poses[0], aliases=poses[1:], fill=shade(colour, 0.25), **raised))
    for path in range(1, 9):
        # The blade's trail: a pale sweep across the top, to one side or the other by variant.
        side = [0, 0, 60, 120] if path % 2 else [60, 0, 0, 120]
        arc = {"width": HERO_W, "height": HERO_H, "shape": "ellipse", "fill": "#fff6d0c0", "soft": True,
               "inset": side}
        names = ["ActionPoses/NormalSwordPath_%d/Anim00%02d.png" % (path, i) for i in range(1, 12)]
        frames.append(dict(arc, name=names[0], aliases=names[1:6]))
        frames.append(dict(arc, name=names[6], aliases=names[7:10], fill="#fff6d060"))
        frames.append(dict(arc, name=names[10], fill="#ffffff00"))
    for folder, glow in (("WeaponChangeFX", "#ffffffd0"), ("WeaponChangeFXDoubleHanded", "#ffe680d0")):
        names = [folder + "/WeaponChangeFX00%02d.png" % i for i in range(1, 11)]
        spark = {"width": HERO_W, "height": HERO_H, "shape": "star", "fill": glow, "soft": True,
                 "inset": [20, 30, 20, 30]}
        frames.append(dict(spark, name=names[0], aliases=names[1:8]))
        # The last frames (the resting one among them) fade to nothing.
        frames.append(dict(spark, name=names[8], aliases=names[9:], fill="#ffffff00"))
    return [{"kind": "sheet", "name": Q + "questCharacterAnim.plist", "frames": frames,
             "note": "The hero seen from behind: bodies, every weapon at rest and raised, sword trails, the "
                     "weapon-change sparkle."}]


# ---- the weapon tray, pictures and stars ------------------------------------------------------------

def weapons():
    entries = []
    for wid, (picture, name) in enumerate(zip(WEAPON_PICTURES, WEAPON_NAMES)):
        colour = WEAPON_COLOURS[wid]
        entries.append({"kind": "image", "name": Q + "Weapons/%s.png" % picture, "width": 120, "height": 150,
                        "shape": "roundrect", "radius": 16, "fill": shade(colour, -0.35), "gradient": True,
                        "outline": {"color": colour, "width": 6}, "label": name.upper()})
        entries.append({"kind": "image", "name": "WeaponWorkshop/weapon%d.png" % (wid + 1), "width": 300,
                        "height": 300, "shape": WEAPON_SHAPES[wid], "fill": colour, "gradient": True,
                        "outline": {"color": shade(colour, -0.6), "width": 6}, "label": name,
                        "note": "The workshop's picture of weapon %d." % wid})
    entries.append({"kind": "image", "name": Q + "selection.png", "width": 120, "height": 150, "shape": "roundrect",
                    "radius": 16, "fill": "#00000000", "outline": {"color": "#ffe14d", "width": 8},
                    "note": "The bracket round the weapon in hand."})
    for star in (1, 2, 3):
        entries.append({"kind": "image", "name": Q + "Weapons/weaponStar/%d.png" % star, "width": 120,
                        "height": 150, "shape": "star", "fill": "#ffd21f", "outline": {"color": "#7a5c00", "width": 2},
                        "inset": [6 + (star - 1) * 37, 6, 120 - 6 - (star - 1) * 37 - 34, 110],
                        "note": "Upgrade star %d, in its own place along the top of a tray picture." % star})
    entries.append({"kind": "sheet", "name": Q + "toolBox.plist", "frames": [
        {"name": "QuestToolBox/holder.png", "width": 768, "height": 282, "shape": "roundrect", "radius": 28,
         "fill": "#4a2f1d", "gradient": True, "outline": {"color": "#c99a4a", "width": 6}},
        {"name": "QuestToolBox/btnTop.png", "width": 120, "height": 44, "shape": "roundrect", "radius": 14,
         "fill": "#c99a4a", "gradient": True, "outline": {"color": "#4a2f1d", "width": 3}, "label": "\u25bc",
         "labelColor": "#2b1a0e"},
    ], "note": "The weapon tray: the drawer and its tab (the arrow turns over while the tray is shut)."})
    # The Materia thumbnails of the cost rows ("WeaponWorkshop/copperThumb.png" …) belong to the store's
    # fragment, which draws them for its own rows too.
    return entries


# ---- the status display, rewards, stage and effects -----------------------------------------------------

STAGES = ["#2ea09c", "#32a79e", "#5d1b8d", "#ba782a", "#412929", "#12233b", "#2c9fa0"]


def quest_scene():
    e = [
        {"kind": "image", "name": Q + "emptySprite.png", "width": 2, "height": 2, "shape": "none",
         "note": "A transparent stand-in for nodes that only hold others."},
        {"kind": "image", "name": Q + "BossFight.png", "width": 520, "height": 120, "shape": "roundrect",
         "radius": 30, "fill": "#b3161b", "gradient": True, "outline": {"color": "#f4c20d", "width": 8},
         "label": "BOSS FIGHT!"},
        {"kind": "image", "name": Q + "StageUnlocked.png", "width": 560, "height": 120, "shape": "roundrect",
         "radius": 30, "fill": "#1e7b34", "gradient": True, "outline": {"color": "#f4c20d", "width": 8},
         "label": "STAGE UNLOCKED!"},
        {"kind": "image", "name": Q + "Bars/hpBar_frame.png", "width": 340, "height": 46, "shape": "roundrect",
         "radius": 14, "fill": "#1a1a1a", "outline": {"color": "#d8d8d8", "width": 4}},
        {"kind": "image", "name": Q + "Bars/hpBar_fill.png", "width": 326, "height": 32, "shape": "roundrect",
         "radius": 10, "fill": "#d62828", "gradient": True},
        {"kind": "image", "name": Q + "Bars/timerBar.png", "width": 60, "height": 420, "shape": "roundrect",
         "radius": 20, "fill": "#2b2b2b", "gradient": True, "outline": {"color": "#f4c20d", "width": 4},
         "note": "The general's countdown gauge (kept off screen: the rating reads it)."},
        {"kind": "image", "name": Q + "Bars/timerArrow.png", "width": 40, "height": 30, "shape": "triangle",
         "fill": "#f4c20d"},
    ]
    drops = [("coin", "circle", "#f4c20d", "$"), ("life", "circle", "#e0245e", "\u2665"),
             ("earthStone", "square-gem", "#7b5132", "EARTH"), ("fireStone", "triangle", "#e0401b", "FIRE"),
             ("waterStone", "diamond", "#2f7fd9", "WATER"), ("windStone", "hexagon", "#5fd3a0", "WIND")]
    for name, shape, colour, label in drops:
        e.append({"kind": "image", "name": Q + "ItemDrops/%s.png" % name, "width": 64, "height": 64, "shape": shape,
                  "fill": colour, "gradient": True, "outline": {"color": shade(colour, -0.6), "width": 3},
                  "label": label})
    for stage, colour in enumerate(STAGES, start=1):
        e.append({"kind": "image", "name": Q + "stageBGs/stage_%d/bg.jpg" % stage, "width": 768, "height": 720,
                  "shape": "rect", "fill": shade(colour, -0.25), "gradient": True,
                  "note": "Stage %d's ground: the stage's colour, darkening towards the front." % stage})
        width = 300 if stage == 1 else 768
        e.append({"kind": "image", "name": Q + "stageBGs/stage_%d/fog.png" % stage, "width": width, "height": 110,
                  "shape": "ellipse", "fill": "#e8f4f4a0", "soft": True})
    blast = ["BlastAnim/BlastAnim00%02d.png" % i for i in range(1, 25)]
    # Frame 1 (the sprite at rest before the first burst) and the last frame are empty.
    e.append({"kind": "sheet", "name": Q + "blastAnim.plist", "frames": [
        {"name": blast[0], "aliases": [blast[23]], "width": 160, "height": 160, "shape": "none"},
        {"name": blast[1], "aliases": blast[2:8], "width": 160, "height": 160, "shape": "circle",
         "fill": "#fff2b0e0", "soft": True, "inset": [50, 50, 50, 50]},
        {"name": blast[8], "aliases": blast[9:16], "width": 160, "height": 160, "shape": "star",
         "fill": "#ffb030e0", "soft": True, "inset": [20, 20, 20, 20]},
        {"name": blast[16], "aliases": blast[17:23], "width": 160, "height": 160, "shape": "circle",
         "fill": "#ff703060", "soft": True},
    ], "note": "The burst an enemy arrives in: small, star, fading ring."})
    tap = ["TapFX/TapFXAnim00%02d.png" % i for i in range(1, 9)]
    # The spark fades out by frame 7, the one a finished effect rests on: nothing stays where a finger was.
    e.append({"kind": "sheet", "name": Q + "TapFX/tapFX.plist", "frames": [
        {"name": tap[0], "aliases": tap[1:4], "width": 60, "height": 60, "shape": "star", "fill": "#ffffffe0",
         "soft": True},
        {"name": tap[4], "aliases": [tap[5]], "width": 60, "height": 60, "shape": "star", "fill": "#ffe14d80",
         "soft": True},
        {"name": tap[6], "aliases": [tap[7]], "width": 60, "height": 60, "shape": "none"},
    ], "note": "The spark where a finger strikes."})
    e += [
        {"kind": "bmfont", "name": "Fonts/vecna/vecna_100_white_GOL.fnt", "face": "serif-bold", "size": 100,
         "color": "#ffffff", "note": "Titles and the round info of the quest; the status display's labels."},
        {"kind": "bmfont", "name": "Fonts/twcen/twcen_100_blackBorder_nos_GOL.fnt", "face": "sans-bold",
         "size": 100, "color": "#ffe14d", "chars": {"text": "0123456789.,-+%/ "},
         "note": "The quest's damage figures."},
        {"kind": "bmfont", "name": "Fonts/twcen/tw3.fnt", "face": "sans-bold", "size": 64, "color": "#ff5a3c",
         "chars": {"text": "0123456789-"}, "note": "The damage that rises from a struck enemy."},
        {"kind": "sound", "name": "Sounds/Quest/timeRunOut.wav", "type": "tone", "pitch": 990, "duration": 0.5},
        {"kind": "sound", "name": "Sounds/Quest/roundComplete.wav", "type": "chime", "pitch": 784, "duration": 0.8},
        {"kind": "sound", "name": "Sounds/Quest/coinSFX.wav", "type": "chime", "pitch": 1400, "duration": 0.3},
        {"kind": "sound", "name": "Sounds/Quest/sword1.wav", "type": "whoosh", "pitch": 600, "duration": 0.2},
        {"kind": "sound", "name": "Sounds/Quest/sword2.wav", "type": "whoosh", "pitch": 750, "duration": 0.2},
        # "Sounds/Quest/sword3.wav" is the main menu's (its leaderboard panel plays it too).
    ]
    return e


def main():
    entries = [with_boxes(e) for e in enemies() + hero() + weapons() + quest_scene()]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "manifest.d", "quest.json")
    with open(out, "w", encoding="utf-8") as f:
        f.write("[\n")
        f.write(",\n".join("  " + json.dumps(entry, ensure_ascii=False) for entry in entries))
        f.write("\n]\n")
    print("wrote %s: %d entries" % (out, len(entries)))


if __name__ == "__main__":
    main()
