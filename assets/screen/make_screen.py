#!/usr/bin/env python3
"""Builds the screen design of the quiz: writes GameScreen.json (every menu, the quiz
layers, the details panel, the shared buttons, the background) and the inline symbol
sheets. The JSON is the shipped data; this script is how it is kept consistent.
Run from anywhere: python3 assets/screen/make_screen.py
"""
import json
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 1080, 1920
TOP = H / 2

COLORS = {
    "activeColor": "#FFC83DFF",      # primary buttons, the current choice
    "inactiveColor": "#2E5E8FFF",    # held switch, never-answered badges, arrows
    "backgroundColor": "#4C9BE0FF",  # sky behind everything
    "paleYellow": "#FFF6DCFF",       # cards and question panels
    "yellow": "#FFD84DFF",
    "lightYellow": "#FFEBA6FF",
    "lightBlue": "#A8D8FFFF",
    "lightBlueFaded": "#A8D8FF80",
}
FONT_BOLD = "Barlow Bold TMP"
FONT_REGULAR = "Barlow Regular TMP"
OUTLINE_MAT = "Barlow Bold TMP - Outline"
WHITE, BLACK, INK = "#FFFFFFFF", "#000000FF", "#1F2F40FF"

shapes = {}


# ---------------------------------------------------------------- shape helpers
def ring_circle(cx, cy, r, n=48, start=0.0):
    return [(cx + r * math.cos(start + 2 * math.pi * i / n), cy + r * math.sin(start + 2 * math.pi * i / n)) for i in range(n)]


def ring_rrect(x0, y0, x1, y1, r, seg=8):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    pts = []
    for cx, cy, a0 in ((x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180), (x1 - r, y0 + r, 270)):
        for i in range(seg + 1):
            a = math.radians(a0 + 90 * i / seg)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def flat(ring):
    out = []
    for x, y in ring:
        out += [round(x, 2), round(y, 2)]
    return out


def shape(sid, rings, stroke=False):
    shapes[sid] = {("stroke" if stroke else "fill"): [flat(r) for r in rings]}
    return "shape:" + sid


def rrect_shape(w, h, r=40):
    sid = "rr_%dx%d_%d" % (w, h, r)
    if sid not in shapes:
        shape(sid, [ring_rrect(0, 0, w, h, r)])
    return "shape:" + sid


def ring_rrect_bottom(x0, y0, x1, y1, r, seg=8):
    """A rectangle with only its lower corners rounded."""
    r = min(r, (x1 - x0) / 2, y1 - y0)
    pts = [(x1, y1), (x0, y1)]
    for cx, cy, a0 in ((x0 + r, y0 + r, 180), (x1 - r, y0 + r, 270)):
        for i in range(seg + 1):
            a = math.radians(a0 + 90 * i / seg)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, ro, ri, n=5, rot=90):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc_band(cx, cy, r0, r1, a0, a1, n=24):
    outer = [(cx + r1 * math.cos(math.radians(a0 + (a1 - a0) * i / n)), cy + r1 * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    inner = [(cx + r0 * math.cos(math.radians(a1 - (a1 - a0) * i / n)), cy + r0 * math.sin(math.radians(a1 - (a1 - a0) * i / n))) for i in range(n + 1)]
    return outer + inner


# Symbols, each drawn in a 0..100 box (bounds span the box so the aspect holds).
SYM = {}
SYM["frame"] = [[(0, 0), (0.01, 0), (0, 0.01)], [(100, 100), (99.99, 100), (100, 99.99)]]


def sym(name, rings):
    SYM[name] = rings
    return shape("sym_" + name, rings + SYM["frame"])


sym("back", [[(62, 8), (76, 22), (48, 50), (76, 78), (62, 92), (20, 50)]])
sym("prev", [[(64, 6), (78, 20), (48, 50), (78, 80), (64, 94), (20, 50)]])
sym("next", [[(36, 6), (80, 50), (36, 94), (22, 80), (52, 50), (22, 20)]])
gear = []
for i in range(16):
    a = math.radians(i * 22.5)
    r = 48 if (i // 2) % 2 == 0 else 36
    gear.append((50 + r * math.cos(a - 0.2), 50 + r * math.sin(a - 0.2)))
    gear.append((50 + r * math.cos(a + 0.2), 50 + r * math.sin(a + 0.2)))
sym("gear", [gear, ring_circle(50, 50, 15)])
sym("map", [[(4, 18), (34, 6), (66, 18), (96, 6), (96, 82), (66, 94), (34, 82), (4, 94)],
            [(34, 14), (34, 74), (66, 86), (66, 26)]])
sym("flag", [[(8, 2), (16, 2), (16, 98), (8, 98)],
             [(20, 46), (20, 92), (40, 98), (60, 88), (96, 94), (96, 48), (60, 42), (40, 52)]])
sym("capital", [star(50, 50, 50, 21)])
sym("city", [[(2, 2), (2, 52), (18, 52), (18, 70), (34, 70), (34, 40), (46, 40), (46, 98), (64, 98), (64, 30),
              (78, 30), (78, 60), (98, 60), (98, 2)],
             [(52, 84), (58, 84), (58, 76), (52, 76)], [(52, 66), (58, 66), (58, 58), (52, 58)],
             [(84, 48), (92, 48), (92, 40), (84, 40)]])
sym("shield", [[(10, 90), (50, 100), (90, 90), (90, 46), (80, 22), (50, 0), (20, 22), (10, 46)],
               [(20, 82), (50, 90), (80, 82), (80, 48), (72, 28), (50, 11), (28, 28), (20, 48)],
               [(30, 76), (50, 82), (70, 76), (70, 50), (64, 34), (50, 22), (36, 34), (30, 50)]])
sym("bird", [[(2, 58), (20, 60), (34, 74), (48, 98), (54, 66), (66, 60), (80, 70), (98, 66), (84, 56), (80, 44),
              (66, 30), (46, 24), (28, 6), (24, 28), (12, 40)]])
petals = [ring_circle(50 + 30 * math.cos(math.radians(90 + 72 * i)), 50 + 30 * math.sin(math.radians(90 + 72 * i)), 17, 32) for i in range(5)]
sym("flower", petals + [ring_circle(50, 50, 10, 32)])
sym("code", [ring_rrect(2, 18, 98, 82, 14), ring_rrect(12, 28, 88, 72, 8),
             [(22, 36), (32, 36), (40, 64), (34, 64), (32, 56), (22, 56), (20, 64), (14, 64)],
             [(56, 36), (70, 36), (76, 42), (76, 48), (72, 50), (78, 54), (78, 60), (72, 64), (56, 64)]])
sym("name", [ring_rrect(2, 12, 98, 88, 14), ring_circle(28, 56, 12, 32),
             [(18, 26), (38, 26), (38, 36), (18, 36)], [(50, 64), (88, 64), (88, 56), (50, 56)],
             [(50, 46), (80, 46), (80, 38), (50, 38)]])
sym("tick", [[(4, 52), (18, 66), (38, 46), (84, 92), (98, 78), (38, 18)]])
sym("cross", [[(18, 4), (50, 36), (82, 4), (96, 18), (64, 50), (96, 82), (82, 96), (50, 64), (18, 96), (4, 82),
               (36, 50), (4, 18)]])
sym("lock", [ring_rrect(12, 2, 88, 58, 10), arc_band(50, 58, 20, 32, 0, 180), ring_circle(50, 30, 7, 24)])
sym("clock", [ring_circle(50, 50, 48), ring_circle(50, 50, 38), [(46, 50), (46, 84), (54, 84), (54, 56), (74, 56), (74, 48), (48, 48)]])
sym("speaker", [[(4, 34), (26, 34), (54, 8), (54, 92), (26, 66), (4, 66)],
                arc_band(54, 50, 14, 22, -50, 50), arc_band(54, 50, 32, 40, -50, 50)])
sym("mute", [[(4, 34), (26, 34), (54, 8), (54, 92), (26, 66), (4, 66)],
             [(62, 30), (69, 23), (80, 34), (91, 23), (98, 30), (87, 41), (98, 52), (91, 59), (80, 48), (69, 59), (62, 52), (73, 41)]])
def globe_rings():
    """A disc with the cells of a graticule cut out (even-odd), so the outline, the
    meridians and the parallels read as lines that never cross into holes."""
    rm, h, n = 43.0, 3.0, 16
    meridians = (-1.0, -0.5, 0.0, 0.5, 1.0)
    parallels = (-rm, -0.57 * rm, 0.0, 0.57 * rm, rm)
    rings = [ring_circle(50, 50, 48, 64)]
    for i in range(len(meridians) - 1):
        for j in range(len(parallels) - 1):
            left, right = [], []
            y0, y1 = parallels[j] + h, parallels[j + 1] - h
            for k in range(n + 1):
                dy = y0 + (y1 - y0) * k / n
                inner = (rm - h) ** 2 - dy * dy
                if inner <= 0:
                    continue
                c = math.sqrt(max(0.0, 1 - (dy / rm) ** 2))
                lim = math.sqrt(inner)
                xl = max(meridians[i] * rm * c + h, -lim)
                xr = min(meridians[i + 1] * rm * c - h, lim)
                if xr - xl > 0.6:
                    left.append((50 + xl, 50 + dy))
                    right.append((50 + xr, 50 + dy))
            if len(left) >= 2:
                rings.append(left + right[::-1])
    return rings


globe = globe_rings()
sym("globe", globe)
sym("privacy", [[(10, 80), (50, 100), (90, 80), (90, 40), (50, 22), (10, 40)] and
                [(10, 82), (50, 100), (90, 82), (90, 30), (50, 0), (10, 30)],
                [(28, 52), (40, 40), (50, 50), (72, 28), (84, 40), (50, 74)]])
sym("camera", [ring_rrect(2, 10, 98, 76, 12), [(30, 76), (38, 92), (62, 92), (70, 76)], ring_circle(50, 43, 22), ring_circle(50, 43, 13)])
sym("magnifier", [ring_circle(40, 60, 36), ring_circle(40, 60, 26), [(62, 32), (70, 40), (98, 12), (90, 4)]])
sym("trophy", [[(24, 98), (76, 98), (72, 70), (60, 62), (56, 40), (44, 40), (40, 62), (28, 70)],
               [(20, 2), (80, 2), (80, 10), (68, 10), (64, 30), (36, 30), (32, 10), (20, 10)],
               ring_circle(50, 72, 5, 16)])
sym("levels", [[(4, 4), (30, 4), (30, 34), (4, 34)], [(37, 4), (63, 4), (63, 62), (37, 62)], [(70, 4), (96, 4), (96, 96), (70, 96)]])
sym("custom", [[(4, 72), (96, 72), (96, 80), (4, 80)], ring_circle(30, 76, 12, 32),
               [(4, 22), (96, 22), (96, 30), (4, 30)], ring_circle(68, 26, 12, 32)])
sym("play", [[(20, 4), (92, 50), (20, 96)]])
# Select all: a ticked box; deselect all: an empty box.
sym("checkAll", [ring_rrect(2, 2, 98, 98, 18), ring_rrect(12, 12, 88, 88, 10),
                 [(22, 50), (32, 60), (44, 48), (74, 78), (84, 68), (44, 28)]])
sym("uncheckAll", [ring_rrect(2, 2, 98, 98, 18), ring_rrect(12, 12, 88, 88, 10)])
sym("star", [star(50, 50, 50, 22)])
sym("questionMark", [arc_band(50, 68, 16, 30, -90, 190), [(43, 22), (57, 22), (57, 38), (43, 38)],
                     ring_circle(50, 9, 8, 24)])
sym("circle", [ring_circle(50, 50, 50, 64)])
# A warning triangle with an exclamation mark (even-odd: the mark stands in the hole).
sym("alert", [[(50, 98), (98, 6), (2, 6)], [(50, 80), (86, 14), (14, 14)],
              [(45, 66), (55, 66), (53, 34), (47, 34)], ring_circle(50, 24, 6, 24)])
# Licence marks of the credits list, drawn here: a struck-through C (public domain), a
# person (attribution), a person beside a turning arrow (share-alike).
sym("licence_pd", [ring_circle(50, 50, 48, 64), ring_circle(50, 50, 40, 64), arc_band(50, 50, 13, 21, 40, 320),
                   [(22, 72), (28, 78), (78, 28), (72, 22)]])
sym("licence_by", [ring_circle(50, 50, 48, 64), ring_circle(50, 50, 40, 64), ring_circle(50, 70, 9, 32),
                   ring_rrect(39, 20, 61, 56, 6)])
sym("licence_bysa", [ring_circle(25, 50, 24, 48), ring_circle(25, 50, 19, 48), ring_circle(25, 60, 5, 24),
                     ring_rrect(19, 34, 31, 52, 3), ring_circle(75, 50, 24, 48), ring_circle(75, 50, 19, 48),
                     arc_band(75, 50, 7, 12, 60, 330), [(77, 62), (89, 58), (80, 50)]])
shape("ring_progress", [ring_circle(50, 50, 50, 96), ring_circle(50, 50, 38, 96)])
shape("dot", [ring_circle(50, 50, 50, 64)])


# ---------------------------------------------------------------- node helpers
def N(name, pos=(0, 0), size=None, children=None, **kw):
    n = {"name": name, "pos": [round(pos[0], 2), round(pos[1], 2)]}
    if size:
        n["size"] = [size[0], size[1]]
    for k, v in kw.items():
        if v is not None:
            n[k] = v
    if children:
        n["children"] = children
    return n


def img(color=WHITE, picture=None, **kw):
    d = {"color": color}
    if picture:
        d["picture"] = picture
    d.update(kw)
    return d


def txt(text, size=48, color=INK, align="center", font=FONT_BOLD, autosize=True, wrap=True, **kw):
    d = {"text": text, "size": size, "color": color, "align": align, "font": font, "wrap": wrap}
    if autosize:
        d["autoSize"] = True
        d["min"] = min(size, max(40, int(size * 0.6)))
        d["max"] = size
    d.update(kw)
    return d


def label(name, text, pos, size, fsize=48, color=INK, **kw):
    extra = {k: kw.pop(k) for k in list(kw) if k in ("outline", "tag", "active", "behaviours", "children", "scale", "button")}
    return N(name, pos, size, text=txt(text, fsize, color, **kw), **extra)


def title(name, text, y):
    return label(name, text, (0, y), (900, 130), 80, WHITE,
                 outline=[{"kind": "smooth", "color": "#1F3F66C0", "distance": [3, -3]}])


def symbol(name, sym_name, pos, side, color=INK, **kw):
    return N(name, pos, (side, side), image=img(color, "shape:sym_" + sym_name, preserveAspect=True, raycast=False), **kw)


def card(name, pos, size, color="@paleYellow", r=48, children=None, button=False, **kw):
    d = dict(image=img(color, rrect_shape(size[0], size[1], r)))
    if button:
        d["button"] = {"interactable": True, "transition": "colorTint"}
    d.update(kw)
    return N(name, pos, size, children=children, **d)


def main_button(name, text_name, text, pos, size=(600, 170), color="@activeColor", extra=()):
    """A menu's main button: tagged "Btn" so the menu switch fades it out."""
    return card(name, pos, size, color, 60, button=True, tag="Btn",
                outline=[{"kind": "standard", "color": "#00000030", "distance": [0, -8]}],
                children=[label(text_name, text, (0, 4), (size[0] - 60, size[1] - 30), 64, INK), *extra])


def arrow(name, pos, direction, size=(130, 220), icon=90):
    return N(name, pos, size, image=img("#FFFFFF00"), button={"transition": "colorTint"},
             children=[symbol(name + "_Icon", direction, (0, 0), icon, WHITE)])


def pager(name, pos, size, pages, page_width=None, prev=None, nxt=None, extra=None):
    """A horizontally paged, snapping scroller. Page i sits at x = i * page width in
    the panel; the scroller moves the panel to -page * page width."""
    pw = page_width or size[0]
    for i, p in enumerate(pages):
        p["pos"] = [i * pw, p["pos"][1]]
    panel = N(name + "_Panel", (0, 0), (pw, size[1]), children=pages)
    d = N(name, pos, size, image=img("#FFFFFF00"), mask={"showGraphic": False},
          scroll={"horizontal": True, "vertical": False, "content": name + "_Panel"},
          pager={"pages": name + "_Panel", "prev": prev or (name + "_Prev"), "next": nxt or (name + "_Next")},
          children=[panel])
    if extra:
        d.update(extra)
    return d


def content(menu, children):
    """A menu's content area: pivot on its top edge so that moving its lower edge
    (the standard layout at start-up) leaves every child where it is."""
    for c in children:
        c["pos"][1] = round(c["pos"][1] - TOP, 2)
    return N(menu + "_Content", (0, TOP), (W, H), pivot=[0.5, 1.0], children=children)


def layer(name, children, active=False):
    return N(name, (0, 0), (W, H), active=active, children=children)


# ---------------------------------------------------------------- menu 9
def menu9():
    mode_pages = [
        card("m9_GameMode_Standard", (0, 0), (700, 400), children=[
            symbol("m9_Standard_Symbol", "levels", (0, 60), 190, "@inactiveColor"),
            label("m9_Standard_Text", "Standard", (0, -120), (620, 110), 70)]),
        card("m9_GameMode_Custom", (0, 0), (700, 400), children=[
            symbol("m9_Custom_Symbol", "custom", (0, 60), 190, "@inactiveColor"),
            label("m9_Custom_Text", "Custom", (0, -120), (620, 110), 70)]),
    ]
    options = []
    for i in range(4):
        x = -150 + 300 * (i % 2)
        y = 0 - 90 * (i // 2)
        options.append(card("m9_MC_Example_Option_%d" % (i + 1), (x, y), (270, 75), "@lightBlue", 24))
    type_pages = [
        card("m9_Locations_Button", (0, 0), (700, 560), children=[
            N("m9_Locations_Thumbnail", (0, 50), (600, 360)),
            symbol("m9_Locations_Pin", "magnifier", (230, 150), 110, "@inactiveColor"),
            label("m9_Locations_Text", "Find on the map", (0, -215), (640, 100), 64)]),
        card("m9_MC_Button", (0, 0), (700, 560), children=[
            card("m9_Question_Box", (0, 150), (420, 190), WHITE, 30, children=[
                N("m9_Question_Image_MapThumbnail", (0, 0), (380, 170), active=False,
                  image=img(WHITE, preserveAspect=True)),
                label("m9_Question_Image_QuestionMark", "?", (0, 0), (200, 170), 130, "@inactiveColor")]),
        ] + options + [label("m9_MC_Text", "Multiple choice", (0, -215), (640, 100), 64)]),
    ]
    return layer("menu9", [content("m9", [
        title("m9_Title_GameType", "Select a game", 640),
        pager("m9_Scroller_GameMode", (0, 330), (760, 420), mode_pages, prev="m9_GameMode_Prev", nxt="m9_GameMode_Next"),
        arrow("m9_GameMode_Prev", (-470, 330), "prev"), arrow("m9_GameMode_Next", (470, 330), "next"),
        pager("m9_Scroller_GameType", (0, -190), (760, 580), type_pages, prev="m9_GameType_Prev", nxt="m9_GameType_Next"),
        arrow("m9_GameType_Prev", (-470, -190), "prev"), arrow("m9_GameType_Next", (470, -190), "next"),
        main_button("m9_Continue_Button", "m9_Button_Continue_Text", "Continue", (0, -680)),
    ])], active=True)


# ---------------------------------------------------------------- menu 10
def option_template():
    markers = []
    for j in range(5):
        # Spacing 104: the menus close the row up by the same step when levels are fewer.
        markers.append(N("m10_Marker_%d" % (j + 1), (-260 + 104 * j, 0), (88, 88),
                         image=img("#00000040", "shape:dot"), children=[
                             label("m10_Marker_%d_Number" % (j + 1), str(j + 1), (0, 2), (80, 80), 48, WHITE,
                                   autosize=False),
                             symbol("m10_Marker_%d_Tick" % (j + 1), "tick", (0, 0), 50, WHITE, active=False)]))
    markers.append(N("m10_Marker_Last", (260, 0), (88, 88), image=img("#0000001A", "shape:dot"), children=[
        symbol("m10_Marker_Last_Locked", "lock", (0, 0), 46, "#00000066"),
        symbol("m10_Marker_Last_Next", "trophy", (0, 0), 50, WHITE, active=False),
        symbol("m10_Marker_Last_Passed", "trophy", (0, 0), 50, "@yellow", active=False)]))
    pictures = N("m10_Option_Pictures", (0, -60), (660, 420), image=img("@lightYellow", rrect_shape(660, 420, 36), enabled=False),
                 children=[
                     label("m10_Option_Picture_Text", "", (0, 0), (600, 200), 72),
                     N("m10_Option_Picture_Single", (0, 0), (600, 380), image=img(WHITE, preserveAspect=True)),
                     N("m10_Option_Picture_Pair_1", (-155, 0), (290, 290), image=img(WHITE, preserveAspect=True)),
                     N("m10_Option_Picture_Pair_2", (155, 0), (290, 290), image=img(WHITE, preserveAspect=True)),
                     label("m10_Option_Picture_QuestionMark", "?", (0, 0), (300, 380), 260, "@inactiveColor",
                           autosize=False)])
    return card("m10_Scroller_Option_Template", (0, 0), (760, 1000), children=[
        N("m10_Option_Symbol", (0, 380), (150, 150), image=img("@inactiveColor", preserveAspect=True)),
        label("m10_Option_Title", "", (0, 240), (680, 110), 70),
        pictures,
        N("m10_Option_Markers", (0, -390), (640, 100), children=markers)])


def menu10():
    return layer("menu10", [content("m10", [
        title("m10_Questions_Text", "Questions", 640),
        pager("m10_Scroller_QuestionType", (0, 20), (800, 1040), [], prev="m10_Scroller_Prev", nxt="m10_Scroller_Next"),
        arrow("m10_Scroller_Prev", (-470, 20), "prev"), arrow("m10_Scroller_Next", (470, 20), "next"),
        main_button("m10_Continue_Button", "m10_Button_Continue_Text", "Continue", (0, -680)),
    ])])


# ---------------------------------------------------------------- menu 7
LEVELS = ["Easy", "Medium", "Hard", "Hardest", "Lvl5", "Lvl6"]
MC_TOPICS = {  # level -> (include key node, [(title node, symbol node, symbol)])
    "Easy": ("m7_Easy_Includes_Text", [("m7_Easy_Maps_Title", "m7_Easy_Maps_Symbol", "map"),
                                      ("m7_Easy_Capitals_Title", "m7_Easy_Capitals_Symbol", "capital")]),
    "Medium": ("m7_Medium_AlsoIncludes_Text", [("m7_Medium_Flags_Title", "m7_Medium_Flags_Symbol", "flag"),
                                              ("m7_Medium_LargestCity_Title", "m7_Medium_LargestCity_Symbol", "city")]),
    "Hard": ("m7_Hard_AlsoIncludes_Text", [("m7_Hard_Shields_Title", "m7_Hard_Shields_Symbol", "shield"),
                                          ("m7_Hard_TwoLetterCode_Title", "m7_Hard_TwoLetterCode_Symbol", "code")]),
    "Hardest": ("m7_Hardest_AlsoIncludes_Text", [("m7_Hardest_Birds_Title", "m7_Hardest_Birds_Symbol", "bird"),
                                                ("m7_Hardest_Flowers_Title", "m7_Hardest_Flowers_Symbol", "flower")]),
}


# The level maps: the map template (700 x 712.6 map units) at the menu's map scale 0.875.
M7_MAP_SIZE = (round(700 * 0.875, 1), round(712.57 * 0.875, 1))
# The level page; the menu sizes its pages 925 wide whatever the topic.
M7_CARD = (925, 1200)


def level_page(i, L):
    p = "m7_" + L
    kids = [
        label(p + "_Button_Text", "Level %d" % (i + 1), (0, 455), (M7_CARD[0] - 80, 110), 76),
        label(p + "_Button_NumOfQuestions_Text", "25 questions", (0, 375), (M7_CARD[0] - 80, 70), 48, "#1F2F40B0"),
    ]
    # The mask is the map's own size, so the whole map shows with no empty bands.
    mw, mh = M7_MAP_SIZE
    loc = [N(p + "_Details_Locations_Mask", (0, 0), (mw, mh), image=img("@lightBlue", rrect_shape(mw, mh, 30)),
             mask={"showGraphic": True})]
    if L in ("Medium", "Hard", "Hardest", "Lvl5"):
        # The note carries its own backing so hiding the text hides the whole note.
        # Top left of the map, clear of the lock and its note when the level is locked.
        # Wide enough for the longest word of a count ("+10 Bundesstaaten").
        loc.append(N(p + "_AdditionalRegionsNum_Text_1", (-mw / 2 + 200, mh / 2 - 55), (380, 70),
                     image=img("#FFFFFFD0", rrect_shape(380, 70, 30)), text=txt("", 40)))
    kids.append(N(p + "_Details_Locations", (0, 12), (mw, mh), children=loc))
    mc = []
    if L in MC_TOPICS:
        inc, rows = MC_TOPICS[L]
        mc.append(label(inc, "Includes", (0, 250), (800, 80), 52, "#1F2F40B0"))
        for (tname, sname, s), y in zip(rows, (71, -250)):
            mc.append(card(tname + "_Back", (0, y), (M7_CARD[0] - 60, 150), "#FFFFFFB0", 36))
            # Centred where it was, but no wider than the room right of the symbol, so a
            # long topic name shrinks or wraps instead of running into it.
            mc.append(label(tname, "", (60, y), (400, 120), 60))
            mc.append(symbol(sname, s, (-195, y), 110, "@inactiveColor"))
    kids.append(N(p + "_Details_MC", (0, 40), (M7_CARD[0] - 60, 640), active=False, children=mc))
    for r in range(3):
        y = -345 - 85 * r
        kids.append(N(p + "_HighScore_%d" % (r + 1), (0, y), (M7_CARD[0] - 60, 80), active=False, children=[
            N(p + "_HighScore_%d_Medal" % (r + 1), (-330, 0), (64, 64),
              image=img(("#F2C230FF", "#C9CED6FF", "#D9925AFF")[r], "shape:sym_star", preserveAspect=True)),
            label(p + "_HighScore_%d_Text" % (r + 1), "", (-90, 0), (300, 76), 52, symbols="MenuSymbols"),
            label(p + "_HighScore_%d_Time_Text" % (r + 1), "", (200, 0), (300, 76), 52, symbols="MenuSymbols")]))
    kids.append(label(p + "_HighScore_NoScore_Text", "No previous scores", (0, -430), (M7_CARD[0] - 80, 90), 52,
                      "#1F2F4099"))
    if i > 0:
        # Lock and note side by side in the band between the two topic rows of a random
        # level (y 36 to -135), so neither covers a topic title; on the other levels
        # they lie over the map.
        kids.append(N(p + "_Unlock_Image", (0, 0), M7_CARD, active=False,
                      image=img("#1F2F4096", rrect_shape(M7_CARD[0], M7_CARD[1], 48)), children=[
                          label("M7_Lvl%d_Unlock_Text" % (i + 1), "Complete level %d" % i, (80, -50), (620, 150), 56,
                                WHITE),
                          symbol(p + "_Unlock_Symbol", "lock", (-320, -50), 130, WHITE)]))
    return card(p, (0, 0), M7_CARD, children=kids)


def menu7():
    pages = [level_page(i, L) for i, L in enumerate(LEVELS)]
    return layer("menu7", [content("m7", [
        title("m7_Title_Difficulty", "Difficulty", 700),
        pager("m7_Scroller_Difficulty", (0, 0), (1000, 1200), pages, prev="m7_Scroller_Prev", nxt="m7_Scroller_Next"),
        # The pages nearly span the screen, so the page arrows flank the start button.
        arrow("m7_Scroller_Prev", (-420, -740), "prev", (130, 150), 80),
        arrow("m7_Scroller_Next", (420, -740), "next", (130, 150), 80),
        main_button("m7_StartQuiz_Button", "m7_Button_StartQuiz_Text", "Start quiz", (0, -740)),
    ])])


# ---------------------------------------------------------------- menu 2
M2_TOPICS = [("Names", "name"), ("Maps", "map"), ("Flags", "flag"), ("Capitals", "capital"),
             ("LargestCities", "city"), ("Shields", "shield"), ("Birds", "bird"), ("Flowers", "flower"),
             ("TwoLetterCode", "code")]


def m2_page(side, key, s):
    p = "m2_%s_%s" % (side, key)
    ex = []
    if key == "Names":
        ex.append(label("m2_%s_Example_Name" % side, "", (0, 0), (620, 150), 70))
    elif key == "Maps":
        ex.append(N("m2_%s_Example_Map" % side, (0, 0), (440, 220), image=img(WHITE, preserveAspect=True),
                    outline=[{"kind": "smooth", "color": "#1F2F4080", "distance": [2, -2]}]))
    elif key in ("Flags", "Shields", "Birds", "Flowers"):
        one = key[:-1] if key != "Flowers" else "Flower"
        one = {"Flags": "Flag", "Shields": "Shield", "Birds": "Bird", "Flowers": "Flower"}[key]
        for k, x in ((1, -150), (2, 150)):
            ex.append(N("m2_%s_Example_%s_%d" % (side, one, k), (x, 0), (260, 170), image=img(WHITE, preserveAspect=True)))
    elif key == "Capitals":
        ex.append(label("m2_%s_Example_Capital" % side, "", (0, 0), (620, 150), 70))
    elif key == "LargestCities":
        ex.append(label("m2_%s_Example_LargestCity" % side, "", (0, 0), (620, 150), 70))
    else:
        ex.append(label("m2_%s_Example_Code" % side, "", (0, 0), (620, 150), 90))
    # The title is dark like every other card title; the topic line's own outline
    # material keeps it readable, so the node carries no outline of its own.
    return card(p, (0, 0), (700, 420), children=[
        symbol(p + "_Symbol", s, (-270, 130), 90, "@inactiveColor"),
        # The title's box starts right of the symbol, so a long title shrinks instead
        # of running into it.
        label("m2_%s_Text_%s" % (side, key), "", (62, 125), (526, 130), 56, INK),
        N(p + "_Example", (0, -80), (640, 240), image=img("@lightYellow", rrect_shape(640, 240, 30)), children=ex)])


def menu2():
    qpages = [m2_page("Questions", k, s) for k, s in M2_TOPICS]
    apages = [m2_page("Answers", k, s) for k, s in M2_TOPICS]
    return layer("menu2", [content("m2", [
        N("m2_Progress", (-250, 710), (170, 170), children=[
            N("m2_Progress_Circle", (0, 0), (170, 170), image=img("#FFFFFF59", "shape:ring_progress")),
            N("m2_Progress_Circle_Green", (0, 0), (170, 170),
              image=img("#8CEB7DFF", "shape:ring_progress", fill="radial", fillAmount=0)),
            label("m2_Progress_Percent_Text", "0%", (0, 0), (130, 70), 48, WHITE)]),
        label("m2_Progress_Complete_Text", "complete", (-250, 588), (360, 56), 40, WHITE, wrap=False),
        card("m2_highScore", (260, 650), (380, 150), "#FFFFFFD0", 40, active=False, children=[
            symbol("m2_highScore_Symbol", "trophy", (-135, 0), 80, "@inactiveColor"),
            label("m2_highScoreText", "", (40, 28), (260, 64), 50),
            label("m2_highScoreTimeText", "", (40, -34), (260, 56), 42, "#1F2F40B0")]),
        label("m2_Title_Questions", "Questions", (0, 505), (900, 100), 64, WHITE,
              outline=[{"kind": "smooth", "color": "#1F3F66C0", "distance": [3, -3]}]),
        pager("m2_Scroller_Questions", (0, 250), (760, 430), qpages, prev="m2_Questions_Prev", nxt="m2_Questions_Next"),
        arrow("m2_Questions_Prev", (-470, 250), "prev"), arrow("m2_Questions_Next", (470, 250), "next"),
        label("m2_Title_Answers", "Answers", (0, -15), (900, 100), 64, WHITE,
              outline=[{"kind": "smooth", "color": "#1F3F66C0", "distance": [3, -3]}]),
        pager("m2_Scroller_Answers", (0, -280), (760, 430), apages, prev="m2_Answers_Prev", nxt="m2_Answers_Next"),
        arrow("m2_Answers_Prev", (-470, -280), "prev"), arrow("m2_Answers_Next", (470, -280), "next"),
        main_button("m2_Continue_Button", "m2_Button_Continue", "Continue", (0, -680)),
    ])])


# ---------------------------------------------------------------- menu 3
def region_block_template():
    body = card("m3_RegionBlock_Body", (0, 0), (280, 290), WHITE, 36, button=True, children=[
        label("m3_RegionBlock_Code", "", (0, 112), (250, 60), 50),
        N("m3_RegionBlock_Badge_Group", (0, 0), (250, 60), children=[
            N("m3_RegionBlock_Badge", (0, 60), (170, 50), image=img("@inactiveColor", rrect_shape(170, 50, 25))),
            N("m3_RegionBlock_Badge_Shine", (0, 70), (140, 10), image=img("#FFFFFF40", rrect_shape(140, 10, 5))),
            label("m3_RegionBlock_Percent", "", (0, 60), (160, 46), 40, symbols="MenuSymbols")]),
        # The silhouette leans left so the tick in the corner leaves it readable.
        N("m3_RegionBlock_Silhouette", (-35, -45), (180, 130), children=[
            N("m3_RegionBlock_Silhouette_Image", (0, 0), (160, 120), image=img("#1F2F40FF", preserveAspect=True))]),
        N("m3_RegionBlock_Toggle", (75, -80), (130, 130), image=img(BLACK, "shape:sym_tick", preserveAspect=True),
          button={"transition": "none"})])
    return N("m3_RegionBlock_Template", (0, 0), (280, 290), children=[body])


# The page frame, and where it sits on its page: its lower edge is the lower edge of
# the pager's mask, so the whole frame and every block on it show and take taps.
M3_FRAME = (1000, 1260)
M3_FRAME_Y = -20
# The title row of a page: group picture, title, and the page's best record.
M3_ROW_Y = 470
# The best record at the right end of a page's title row.
M3_RECORD = (360, 100)


def best_record(name, pos, size):
    """A best record: the score and the time, each text bringing its own symbol, with a
    divider between them."""
    w, h = size
    # Each half holds a score such as 47/47 or a time such as 59:59 with its symbol on
    # one line at the smallest type.
    fit = dict(symbols="MenuSymbols", wrap=False)
    return card(name, pos, size, "#FFFFFFD0", 40, active=False, children=[
        N(name + "_Divider", (0, 0), (4, h - 40), image=img("#1F2F4030", raycast=False)),
        label(name + "_Text", "", (-w / 4 - 2, 0), (w / 2 - 24, h - 30), 46, **fit),
        label(name + "_Time_Text", "", (w / 4 + 2, 0), (w / 2 - 24, h - 30), 46, **fit)])


def page_template():
    # Frame-local: the record sits at the right end of the title row.
    score = best_record("m3_Page_Score", (300, M3_ROW_Y - M3_FRAME_Y), M3_RECORD)
    area = N("m3_Page_RegionArea", (0, -145), (970, 900), image=img("#FFFFFF30", enabled=False),
             mask={"showGraphic": False, "enabled": False},
             scroll={"horizontal": False, "vertical": True, "content": "m3_Page_BlockGrid", "enabled": False},
             behaviours=["SecondScroller"], children=[
                 N("m3_Page_BlockGrid", (0, 9), (900, 930), grid={"cell": [280, 290], "spacing": [30, 30], "columns": 3})])
    # The frame, region area and scrollbar carry the sizes the page builder gives a
    # scrolling page, so the design is what the player sees. The scrollbar node is a
    # tall bare rectangle; its drawn track is a child the height of the region area.
    return N("m3_Scroller_Page_Template", (0, 0), M3_FRAME, children=[
        card("m3_Page_Frame", (0, M3_FRAME_Y), M3_FRAME, children=[score]),
        N("m3_Page_GroupImage", (-360, M3_ROW_Y), (180, 140), image=img(WHITE, preserveAspect=True)),
        label("m3_Page_Title", "", (-60, M3_ROW_Y), (340, 100), 60),
        N("m3_Page_Scrollbar", (450, -145), (90, 1745), active=False,
          behaviours=["ScrollbarFollower"], children=[
            N("m3_Page_Scrollbar_Track", (0, 0), (24, 880), image=img("#1F2F4040", rrect_shape(24, 880, 12), raycast=False)),
            N("m3_Page_Scrollbar_Handle", (0, 300), (24, 200),
              image=img("#1F2F40A0", rrect_shape(24, 200, 12), raycast=False))]),
        area])


def menu3():
    # Language-free: a ticked box selects the page's regions, an empty box clears them.
    small = lambda name, s, x: card(name, (x, -680), (160, 130), WHITE, 40, button=True, children=[
        symbol(name + "_Icon", s, (0, 0), 80, "@inactiveColor")])
    return layer("menu3", [content("m3", [
        title("m3_SelectRegions", "Select regions", 740),
        # One group: the menu's own record takes the place of the page's, in its title row.
        best_record("m3_HighScore", (300, 55 + M3_ROW_Y), M3_RECORD),
        # Screen-wide, so a page's frame shows whole and pages turn a screen apart.
        pager("m3_Scroller_SelectRegions", (0, 55), (W, 1300), [], prev="m3_Scroller_Prev", nxt="m3_Scroller_Next"),
        # The frame spans the screen, so the page arrows flank the start button.
        arrow("m3_Scroller_Prev", (-420, -845), "prev", (130, 150), 80),
        arrow("m3_Scroller_Next", (420, -845), "next", (130, 150), 80),
        small("m3_SelectAll_Button", "checkAll", -420),
        # Selects the regions still to learn on the page; its label is a game string.
        card("m3_SelectWeak_Button", (-195, -680), (250, 130), WHITE, 40, button=True, children=[
            label("m3_SelectWeak_Text", "Weak Spots", (0, 0), (220, 110), 44, "@inactiveColor")]),
        label("m3_QuestionNum_Text", "", (140, -680), (330, 100), 50, WHITE),
        small("m3_DeselectAll_Button", "uncheckAll", 420),
        main_button("m3_StartQuiz_Button", "m3_Start_Button_Text", "Start quiz", (0, -845), (600, 150)),
    ])])


# ---------------------------------------------------------------- menu 4
def menu4():
    return layer("menu4", [
        label("m4_EndScore_Text", "", (-5, 650), (900, 300), 120, WHITE, symbols="EndSymbols",
              outline=[{"kind": "smooth", "color": "#1F3F66C0", "distance": [3, -3]}]),
        card("m4_RateApp_Image", (0, 130), (820, 300), "@paleYellow", 48, button=True, active=False, children=[
            label("m1_RateApp_Text", "Rate the app", (0, 50), (740, 120), 60),
            N("m4_RateApp_Stars", (0, -80), (500, 90), children=[
                symbol("m4_RateApp_Star_%d" % k, "star", (-200 + 100 * k, 0), 80, "@yellow") for k in range(5)])]),
        card("m4_PhotoCredits_Button", (0, -200), (520, 130), WHITE, 40, button=True, children=[
            symbol("m4_PhotoCredits_Symbol", "camera", (-200, 0), 70, "@inactiveColor"),
            # The label's box starts clear of the camera and ends clear of the edge, so a
            # long name ("Créditos das imagens") shrinks instead of running into either.
            label("m4_PhotoCredits_Text", "Photo credits", (50, 0), (360, 100), 46)]),
        N("m4_Buttons", (0, -695), (700, 400), children=[
            main_button("m4_Button_NextLevel", "m4_Button_NextLevel_Text", "Next level", (0, 190), (600, 160)),
            # A custom quiz raises the label by 30 and shows its question count under it.
            main_button("m4_Button_Restart", "m4_Button_Restart_Text", "Restart", (0, 0), (600, 160), WHITE,
                        extra=[label("m4_QuestionNum_Text", "", (5, -42), (500, 56), 42, INK)])]),
    ])


# ---------------------------------------------------------------- menu 5
def language_template():
    return N("m5_LanguageButton_Template", (0, 0), (450, 250), children=[
        card("m5_LanguageButton", (0, 0), (440, 240), WHITE, 40, button=True, children=[
            # A clear gap between the flag and the longest name ("Português").
            label("m5_LanguageButton_Text", "", (62, 0), (284, 100), 52),
            N("m5_LanguageButton_Flag", (-152, 0), (104, 70), image=img(WHITE, preserveAspect=True)),
            N("m5_LanguageButton_Veil", (0, 0), (440, 240), image=img("#1F2F4059", rrect_shape(440, 240, 40), raycast=False))])])


def menu5():
    return layer("menu5", [content("m5", [
        title("m5_Title_Language", "Language", 640),
        N("m5_LanguageGrid", (0, 120), (930, 810), grid={"cell": [450, 250], "spacing": [30, 30], "columns": 2}),
        main_button("m5_Confirm_Button", "m5_Button_Confirm_Text", "Confirm", (0, -680)),
    ])])


# ---------------------------------------------------------------- menu 8
def attribution_template():
    return N("m8_Attribution_Template", (0, 0), (960, 320), children=[
        N("m8_Attribution_Picture", (-345, 0), (230, 220), image=img(WHITE, preserveAspect=True),
          outline=[{"kind": "standard", "color": "#FFFFFFFF", "distance": [4, -4]}]),
        # A line of 40-unit type needs 48 units: the caption box holds it whole.
        label("m8_Attribution_Caption", "Photo by", (130, 135), (680, 50), 40, "#FFFFFFC0", align="left"),
        # Room for a credit of three lines (a file name and its package).
        label("m8_Attribution_Author", "", (130, 42), (680, 146), 40, WHITE, align="left"),
        # The licence takes taps over its whole box (a faint backing), as its logo does.
        N("m8_Attribution_Licence", (50, -94), (480, 130), image=img("#FFFFFF14", rrect_shape(480, 130, 30)),
          text=txt("", 42, "@lightYellow", align="left"), button={}),
        N("m8_Attribution_Logo", (370, -94), (160, 130), image=img(WHITE, preserveAspect=True), button={})])


def menu8():
    return layer("menu8", [content("m8", [
        title("m8_Title_PhotoCredits", "Photo credits", 700),
        N("m8_Scroll", (0, -80), (1000, 1450), image=img("#00000026", rrect_shape(1000, 1450, 40)),
          mask={"showGraphic": True}, scroll={"horizontal": False, "vertical": True, "content": "m8_Scroll_Content"},
          # The list hangs from the top edge of its view.
          children=[N("m8_Scroll_Content", (0, 725), (960, 1400), pivot=[0.5, 1.0],
                      grid={"cell": [960, 320], "spacing": [0, 24], "padding": [0, 24], "columns": 1})]),
    ])])


# ---------------------------------------------------------------- menu 11
def menu11():
    def switch(name, s, x):
        return N(name, (x, -40), (380, 170), image=img("@inactiveColor", rrect_shape(380, 170, 60)), button={"transition": "none"},
                 children=[N(name + "_Inner", (0, 0), (100, 100), image=img(WHITE, "shape:sym_" + s, preserveAspect=True))])
    return layer("menu11", [content("m11", [
        title("m11_Settings_Text", "Settings", 640),
        card("m11_Button_ChangeLanguage", (0, 360), (820, 170), WHITE, 60, button=True, children=[
            symbol("m11_ChangeLanguage_Symbol", "globe", (-320, 0), 100, "@inactiveColor"),
            label("m11_ChangeLanguage_Text", "Change language", (50, 0), (620, 120), 58)]),
        label("m11_Sound_Text", "Sound", (0, 150), (820, 100), 62, WHITE),
        switch("m11_Button_Sound_On", "speaker", -200),
        switch("m11_Button_Sound_Off", "mute", 200),
        card("m11_Button_Analytics", (0, -300), (820, 150), WHITE, 60, button=True, children=[
            symbol("m11_Analytics_Symbol", "privacy", (-320, 0), 90, "@inactiveColor"),
            label("m11_PrivacySettings_Text", "Privacy settings", (50, 0), (620, 110), 52)]),
    ])])


# ---------------------------------------------------------------- menu 0: the quiz
def mc_option(k):
    p = "q_MC_Option_%d" % k
    kids = [label(p + "_Button_Text", "", (0, 0), (430, 200), 60)]
    if k <= 4:
        kids.append(N(p + "_Mask", (0, 0), (440, 220), mask={"showGraphic": False}, image=img("#FFFFFF00")))
    kids.append(N(p + "_Button_Image", (0, 0), (420, 200), active=False, image=img(WHITE, preserveAspect=True, raycast=False),
                  children=[N(p + "_Button_Image_Overlay", (0, 0), (420, 200), image=img(WHITE, preserveAspect=True, raycast=False))]))
    if k <= 4:
        kids.append(N(p + "_Button_Magnify", (170, 55), (130, 130), active=False, image=img("#FFFFFFD0", "shape:dot"),
                      button={}, children=[symbol(p + "_Button_Magnify_Icon", "magnifier", (0, 0), 70, "@inactiveColor")]))
    kids.append(N(p + "_Answer_Subtitle", (0, -85), (420, 60), active=False, children=[
        N(p + "_Answer_Subtitle_Symbol", (-170, 0), (50, 50), image=img("#1F2F4096", preserveAspect=True)),
        label(p + "_Answer_Subtitle_Text", "", (30, 0), (340, 56), 40, "#1F2F4096", symbols="QuizSymbols")]))
    kids.append(N(p + "_Correct_Image", (185, 80), (90, 90), active=False, image=img(WHITE, "shape:sym_tick", preserveAspect=True)))
    x = -245 + 490 * ((k - 1) % 2)
    y = 235 - 250 * ((k - 1) // 2)
    return card(p, (x, y), (470, 240), "@paleYellow", 40, button=True, children=kids)


def menu0():
    mc = N("q_MC", (0, 0), (W, H), children=[
        card("q_MC_Question", (-1.4, 380), (820, 700), "@paleYellow", 48, children=[
            N("q_MC_Question_Box_Mask", (0, 0), (790, 700), mask={"showGraphic": False}, image=img("#FFFFFF00"), children=[
                N("q_MC_Question_Box_Image", (0, 0), (650, 650), active=False, image=img(WHITE, preserveAspect=True),
                  children=[N("q_MC_Question_Box_Image_Overlay", (0, 0), (650, 650), image=img(WHITE, preserveAspect=True))])]),
            label("q_MC_Question_Box_Text", "", (5, 35), (445, 250), 75, WHITE, material=OUTLINE_MAT),
            N("q_MC_Question_Box_Subtitle", (0, -250), (520, 80), active=False,
              image=img("#00000026", rrect_shape(520, 80, 40)), children=[
                  label("q_MC_Question_Box_Subtitle_Text", "", (0, 0), (500, 70), 44, WHITE, symbols="InlineSymbols")]),
            N("q_MC_Question_Box_Magnify", (330, 290), (130, 130), active=False, image=img("#FFFFFFD0", "shape:dot"),
              button={}, children=[symbol("q_MC_Question_Box_Magnify_Icon", "magnifier", (0, 0), 70, "@inactiveColor")])]),
        # Low enough to leave a gap under the question panel once the standard layout
        # lowers the panel.
        N("q_MC_Options", (0, -430), (980, 960), children=[mc_option(k) for k in range(1, 7)]),
        N("q_MC_Answer_Subtitle", (0, -880), (900, 70), children=[
            label("q_MC_Answer_Subtitle_Text", "", (0, 0), (880, 70), 44, "#FFFFFF00", symbols="InlineSymbols")]),
    ])
    loc = N("q_Locations", (0, 0), (W, H), active=False, children=[
        N("q_Locations_MapBox", (0, 45), (1125, 1280), children=[
            N("q_Locations_MapBox_Mask", (0, 0), (1125, 1280), image=img("@lightBlue"), mask={"showGraphic": True},
              scroll={"horizontal": True, "vertical": True})]),
        card("q_Locations_Question", (0, 690), (900, 170), "@paleYellow", 50, children=[
            # Clear of the mark by 25 units, so a long name that fills the box does not touch it.
            label("q_Locations_Question_Text", "", (-50, 0), (680, 140), 64),
            # The question mark until the quiz marks the answer.
            N("q_Locations_Question_Correct", (370, 0), (110, 110),
              image=img("@inactiveColor", "shape:sym_questionMark", preserveAspect=True))]),
        main_button("q_Locations_Submit", "q_Locations_Submit_Text", "Confirm answer", (0, -752.7), (640, 160)),
    ])
    return layer("menu0", [
        card("q_Score", (-100, 840), (400, 120), "#00000026", 50, children=[
            label("q_Score_Text", "", (0, 0), (380, 100), 56, WHITE, symbols="QuizSymbols")]),
        N("q_Timer", (0, 0), (W, H), children=[card("q_Timer_Box", (330, 840), (300, 120), "#00000026", 50, children=[
            symbol("q_Timer_Symbol", "clock", (-100, 0), 64, WHITE),
            label("q_Timer_Text", "0:00", (30, 0), (200, 100), 56, WHITE)])]),
        mc, loc])


# ---------------------------------------------------------------- details panel and enlarge overlay
# The panel's name and kind above the part that scrolls.
PANEL_HEADER = 180


def panel_view_shape(w, h, r):
    sid = "rrb_%dx%d_%d" % (w, h, r)
    if sid not in shapes:
        shape(sid, [ring_rrect_bottom(0, 0, w, h, r)])
    return "shape:" + sid


def details_panel():
    boxes = [N("Box%d" % k, (-378 + 84 * (k - 1), 0), (72, 72), image=img("@backgroundColor", rrect_shape(72, 72, 18)),
               outline=[{"kind": "standard", "color": "#00000000", "distance": [4, -4]}],
               children=[N("Box%d_Overlay" % k, (0, 0), (56, 56), active=False, image=img(WHITE, preserveAspect=True))])
             for k in range(1, 11)]

    def faded(name, pos, size, kids):
        return N(name, pos, size, image=img("#00000014", rrect_shape(size[0], size[1], 36)), children=kids)

    def picture_button(name, pos, size):
        return N(name, pos, size, image=img(WHITE, preserveAspect=True), button={"transition": "none"})

    adjust = N("m3_AminoAcidInfo_Adjust", (0, 0), (960, 900), children=[
        faded("m3_FadedBack_Flag", (-240, 300), (460, 230), [
            label("m3_AminoAcidInfo_Flag_Title", "Flag", (0, 82), (420, 50), 40),
            picture_button("m3_AminoAcidInfo_Flag", (0, -25), (380, 150))]),
        faded("m3_FadedBack_Shield", (240, 300), (460, 230), [
            label("m3_AminoAcidInfo_Shield_Title", "", (0, 82), (420, 50), 40),
            picture_button("m3_AminoAcidInfo_Shield", (0, -25), (380, 150))]),
        faded("m3_FadedBack_TwoLetterCode", (0, 135), (940, 80), [
            # The title takes what a code leaves ("Abréviation postale de l’État"); a
            # country part's code names its owner ("FO (Dinamarca)").
            label("m3_AminoAcidInfo_TwoLetterCode_Title", "Abbreviation", (-130, 0), (620, 70), 40, align="left"),
            label("m3_AminoAcidInfo_2LetterCode", "", (300, 0), (300, 70), 52)]),
        # The symbol stands clear of the title's box, which a long title fills.
        faded("m3_FadedBack_Capital", (-240, 10), (460, 150), [
            N("m3_FadedBack_Capital_Title", (24, 40), (380, 50), children=[
                label("m3_AminoAcidInfo_CapitalCity_Title", "Capital", (0, 0), (380, 50), 40, symbols="MenuSymbols")]),
            symbol("m3_FadedBack_Capital_Symbol", "capital", (-194, 40), 44, "@inactiveColor"),
            label("m3_AminoAcidInfo_sideChainPolarity", "", (0, -28), (420, 70), 48)]),
        faded("m3_FadedBack_LargestCity", (240, 10), (460, 150), [
            N("m3_FadedBack_LargestCity_Title", (24, 40), (380, 50), children=[
                label("m3_AminoAcidInfo_Largest_Title", "Largest city", (0, 0), (380, 50), 40, symbols="MenuSymbols")]),
            symbol("m3_FadedBack_LargestCity_Symbol", "city", (-194, 40), 44, "@inactiveColor"),
            label("m3_AminoAcidInfo_isEssential", "", (0, -28), (420, 70), 48)]),
        faded("m3_FadedBack_Bird", (-240, -180), (460, 210), [
            label("m3_AminoAcidInfo_Bird_Title", "Bird", (0, 75), (420, 50), 40),
            picture_button("m3_AminoAcidInfo_Bird", (-115, -25), (190, 140)),
            label("m3_AminoAcidInfo_Bird_Name", "", (105, -25), (230, 140), 40)]),
        faded("m3_FadedBack_Flower", (240, -180), (460, 210), [
            label("m3_AminoAcidInfo_Flower_Title", "Flower", (0, 75), (420, 50), 40),
            picture_button("m3_AminoAcidInfo_Flower", (-115, -25), (190, 140)),
            label("m3_AminoAcidInfo_Flower_Name", "", (105, -25), (230, 140), 40)]),
    ])
    score = N("m3_AminoAcidInfo_Score_Adjust", (0, -590), (960, 260), children=[
        label("m3_AminoAcidInfo_Score_Panel_Title_1", "Past results", (-250, 90), (420, 60), 42, align="left"),
        # "question topic -> answer topic": sprite 0 of its sheet is the arrow.
        label("m3_AminoAcidInfo_ProgressBar_Title_2", "", (-20, 38), (880, 50), 40, "#1F2F40A0",
              symbols="ArrowSymbols"),
        # The last-five caption, shown above the score once there are more than five results.
        label("m3_AminoAcidInfo_ProgressBar_Title_3", "Last five:", (300, 90), (300, 50), 40, "#1F2F40A0", active=False),
        label("m3_AminoAcidInfo_Score", "", (435, 14), (110, 70), 46),
        N("m3_ProgressBar_Boxes", (-50, -50), (860, 80), children=boxes)])
    # Below the name and the kind, which stay put, the panel's parts scroll when they are
    # taller than the room below the shared buttons (the program sizes the view and its
    # content at every opening; positions here are the content's, from its top edge).
    view_h = 1560 - PANEL_HEADER
    scroll_content = N("m3_AminoAcidInfo_Scroll_Content", (0, view_h / 2), (1000, view_h), pivot=[0.5, 1.0], children=[
        # Tall enough for the whole map at the panel's map scale, so the region shows
        # in its place before the magnifier zooms onto it.
        N("m3_AminoAcidInfo_Map", (0, 285 - 600), (900, 610), image=img("@lightBlue", rrect_shape(900, 610, 30)),
          mask={"showGraphic": True}),
        N("m3_AminoAcidInfo_Magnify", (380, 320 - 600), (130, 130), image=img("#FFFFFFD0", "shape:dot"), button={},
          children=[symbol("m3_AminoAcidInfo_Magnify_Icon", "magnifier", (0, 0), 64, "@inactiveColor")]),
        # Low enough that the flag and shield row clears the bottom of the map.
        N("m3_AminoAcidInfo_Body", (0, -150 - 600), (960, 900), children=[adjust]),
        score])
    contents = N("m3_AminoAcidInfo_Contents", (0, 0), (1000, 1560), children=[
        # Clear of the cancel button beside it, for names such as "Terre-Neuve-et-Labrador".
        label("m3_AminoAcidInfo_Name", "", (-50, 705), (760, 90), 70),
        label("m3_AminoAcidInfo_ProvinceTerritory", "", (-50, 635), (760, 56), 42, "#1F2F40A0"),
        # A clear face, so a drag anywhere on the parts scrolls them; the lower corners
        # follow the panel's.
        N("m3_AminoAcidInfo_Scroll", (0, -PANEL_HEADER / 2), (1000, view_h),
          image=img("#00000000", panel_view_shape(1000, view_h, 56)), mask={"showGraphic": False},
          scroll={"horizontal": False, "vertical": True, "content": "m3_AminoAcidInfo_Scroll_Content",
                  "enabled": False},
          children=[scroll_content]),
        # Between the boxes' right edge and the panel's. The handle's length follows the
        # share of the parts in view, so it is drawn of a bar and two round ends, in the
        # colour the page scrollbar's handle shows over its track.
        N("m3_AminoAcidInfo_Scrollbar", (485, -PANEL_HEADER / 2), (30, view_h), active=False,
          behaviours=["ScrollbarFollower"], children=[
            N("m3_AminoAcidInfo_Scrollbar_Track", (0, 0), (16, view_h - 40),
              image=img("#1F2F4040", rrect_shape(16, 1400, 8), raycast=False)),
            N("m3_AminoAcidInfo_Scrollbar_Handle", (0, 0), (16, 400), children=[
                N("m3_AminoAcidInfo_Scrollbar_Handle_Bar", (0, 0), (16, 384), image=img("#5D666BFF", raycast=False)),
                N("m3_AminoAcidInfo_Scrollbar_Handle_Top", (0, 192), (16, 16),
                  image=img("#5D666BFF", "shape:dot", raycast=False)),
                N("m3_AminoAcidInfo_Scrollbar_Handle_Bottom", (0, -192), (16, 16),
                  image=img("#5D666BFF", "shape:dot", raycast=False))])]),
        N("m3_AminoAcidInfo_Cancel", (420, 700), (130, 130), image=img("#00000026", "shape:dot"), button={},
          children=[symbol("m3_AminoAcidInfo_Cancel_Icon", "cross", (0, 0), 56, WHITE)]),
        N("m3_AminoAcidInfo_Faded", (0, 0), (1000, 1560), image=img("#00000000", rrect_shape(1000, 1560, 56), raycast=False)),
    ])
    # As wide as a region page frame, which it covers.
    panel = card("m3_AminoAcidInfo", (0, -30), (1000, 1560), "@paleYellow", 56, active=False, children=[contents])
    enlarge = N("m3_ImageEnlarge_Overlay", (0, 0), (W, H), active=False, children=[
        card("m3_ImageEnlarge", (0, 0), (940, 1000), WHITE, 56, children=[
            N("m3_ImageEnlarge_Image", (0, 40), (840, 640), image=img(WHITE, preserveAspect=True)),
            N("m3_ImageEnlarge_Title_Symbol", (-380, 420), (80, 80), image=img("@inactiveColor", preserveAspect=True)),
            label("m3_ImageEnlarge_Title_Text", "", (20, 420), (700, 90), 60),
            label("m3_ImageEnlarge_Subtitle_Text", "", (0, -330), (840, 70), 44, "#1F2F40B0"),
            label("m3_ImageEnlarge_Attribution_Text", "", (0, -420), (840, 60), 40, "#1F2F4090"),
            N("m3_ImageEnlarge_Cancel", (400, 430), (130, 130), image=img("#00000026", "shape:dot"), button={},
              children=[symbol("m3_ImageEnlarge_Cancel_Icon", "cross", (0, 0), 52, WHITE)])])])
    return panel, enlarge


# ---------------------------------------------------------------- background and shared buttons
def background():
    spots = [(-300, 1500), (280, 1150), (-250, 700), (320, 250), (-330, -200), (260, -650), (-280, -1100), (300, -1450)]
    imgs = [N("BackgroundImage_%d" % (i + 1), p, (460, 460), image=img("#FFFFFF1F", preserveAspect=True, enabled=False, raycast=False),
              rot=(-12, 9, -6, 14, -10, 7, -14, 5)[i]) for i, p in enumerate(spots)]
    return N("Background", (0, 0), (W, H), image=img("@backgroundColor", raycast=False), children=imgs)


def standard_buttons():
    return N("StandardButtons", (0, TOP), (W, H), pivot=[0.5, 1.0], children=[
        N("BackButton", (-440, -120), (150, 150), image=img("#FFFFFF40", "shape:dot"), button={}, active=False,
          children=[symbol("BackButton_Icon", "back", (-4, 0), 80, WHITE)]),
        N("SettingsButton", (440, -120), (150, 150), image=img("#FFFFFF40", "shape:dot"), button={},
          children=[symbol("SettingsButton_Icon", "gear", (0, 0), 96, WHITE)])])


def records_notice():
    """Told once when the player's records could not be read or cannot be kept: over every
    menu and the shared buttons; a tap anywhere on it closes it."""
    # Wider and taller than any screen, so it dims and takes every tap in any window shape.
    return N("RecordsNotice", (0, 0), (4 * W, 4 * H), active=False, image=img("#0F1F30B0"),
             button={"transition": "none"}, children=[
        card("RecordsNotice_Card", (0, 40), (920, 1000), "@paleYellow", 56, children=[
            symbol("RecordsNotice_Symbol", "alert", (0, 360), 150, "#E0533DFF"),
            label("RecordsNotice_Title", "Your progress", (0, 220), (820, 110), 70),
            label("RecordsNotice_Text", "", (0, -40), (820, 380), 52),
            card("RecordsNotice_Button", (0, -360), (520, 160), "@activeColor", 60, button=True,
                 outline=[{"kind": "standard", "color": "#00000030", "distance": [0, -8]}],
                 children=[label("RecordsNotice_Button_Text", "OK", (0, 4), (460, 130), 64)])])])


def symbol_library():
    """Hidden pictures the program hands to generated nodes (the topic symbols)."""
    names = ["name", "map", "flag", "capital", "city", "shield", "bird", "flower", "code", "star", "tick",
             "cross", "lock", "trophy", "circle", "magnifier", "questionMark", "licence_pd", "licence_by",
             "licence_bysa"]
    kids = [N("Symbol_" + n, (0, 0), (100, 100), image=img(WHITE, "shape:sym_" + n, preserveAspect=True)) for n in names]
    # Faces of the quiz's option tiles and question panel in the sizes the quiz layout
    # gives them, so their corners stay round.
    faces = [("tile4", 550, 520, 40), ("tile6", 375, 375, 40), ("panel4", 600, 600, 48),
             ("panel6", 650, 615, 48), ("panelMap", 820, 730, 48)]
    kids += [N("Symbol_" + n, (0, 0), (w, h), image=img(WHITE, rrect_shape(w, h, r))) for n, w, h, r in faces]
    return N("SymbolLibrary", (0, 0), (100, 100), active=False, children=kids)


# The opening's standard layout (applied once at start-up): content areas lose 200 units
# of height at the bottom, the shared buttons gain 185, and the quiz and end-screen nodes
# take their places.
LAYOUTS = {"standard": [
    {"nodes": ["m2_Content", "m3_Content", "m5_Content", "m7_Content", "m8_Content", "m9_Content",
               "m10_Content", "m11_Content"], "heightFromParent": -200},
    {"nodes": ["StandardButtons"], "heightFromParent": 185},
    {"nodes": ["q_MC_Question"], "moveBy": [0, -75]},
    {"nodes": ["q_Locations_MapBox"], "size": [1125, 1280], "position": [0, 45]},
    {"nodes": ["q_Locations_Submit"], "position": [0, -752.7]},
    {"nodes": ["m4_EndScore_Text"], "position": [-5, 650]},
]}


def build():
    panel, enlarge = details_panel()
    root = N("Canvas", (0, 0), (W, H), children=[
        background(), menu9(), menu10(), menu7(), menu2(), menu3(), menu4(), menu5(), menu8(), menu11(), menu0(),
        panel, enlarge, standard_buttons(), records_notice(), symbol_library()])
    templates = {
        "m3_Scroller_Page_Template": page_template(),
        "m3_RegionBlock_Template": region_block_template(),
        "m5_LanguageButton_Template": language_template(),
        "m10_Scroller_Option_Template": option_template(),
        "m8_Attribution_Template": attribution_template(),
    }
    return {"colors": COLORS, "layouts": LAYOUTS, "shapes": shapes, "templates": templates, "root": root}


# ---------------------------------------------------------------- inline symbol sheets
def svg_path(rings, x0, cell):
    d = []
    for r in rings:
        pts = ["%.2f,%.2f" % (x0 + 8 + x * (cell - 16) / 100.0, 8 + (100 - y) * (cell - 16) / 100.0) for x, y in r]
        d.append("M" + " L".join(pts) + " Z")
    return " ".join(d)


def write_sheet(name, entries, cell=128):
    parts = []
    for i, (s, color) in enumerate(entries):
        if s:
            parts.append('<path fill-rule="evenodd" fill="%s" d="%s"/>' % (color, svg_path(SYM[s], i * cell, cell)))
    svg = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (cell * len(entries), cell, "".join(parts))
    svg_file = os.path.join(HERE, name + ".svg")
    with open(svg_file, "w") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "-o", os.path.join(HERE, name + ".png"), svg_file], check=True)
    os.remove(svg_file)
    with open(os.path.join(HERE, name + ".symbols.json"), "w") as f:
        json.dump({"picture": name + ".png", "columns": len(entries), "rows": 1}, f)
        f.write("\n")


if __name__ == "__main__":
    data = build()
    with open(os.path.join(HERE, "GameScreen.json"), "w") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
    green, red, blue, ink = "#3FAE4A", "#E0533D", "#2E5E8F", "#1F2F40"
    # Menus: 0 correct, 1 time, 5 capital, 6 largest city (the others fill the row).
    write_sheet("MenuSymbols", [("tick", green), ("clock", blue), ("cross", red), ("star", "#F2C230"),
                                ("lock", ink), ("capital", blue), ("city", blue), ("map", blue)])
    # Quiz score line: 0 correct, 1 incorrect.
    write_sheet("QuizSymbols", [("tick", "#FFFFFF"), ("cross", "#FFFFFF"), ("code", "#FFFFFF"),
                                ("bird", "#FFFFFF"), ("flower", "#FFFFFF")])
    # The details panel's history title: 0 the arrow from question to answer topic.
    write_sheet("ArrowSymbols", [("next", "#1F2F40")])
    # Topic subtitles of the quiz, by the topics' inline-symbol indices: 0 capital,
    # 1 largest city, 2 code, 3 bird, 4 flower.
    write_sheet("InlineSymbols", [("capital", "#FFFFFF"), ("city", "#FFFFFF"), ("code", "#FFFFFF"),
                                  ("bird", "#FFFFFF"), ("flower", "#FFFFFF")])
    # End score: 0 incorrect, 1 correct.
    write_sheet("EndSymbols", [("cross", "#FFFFFF"), ("tick", "#FFFFFF")])
