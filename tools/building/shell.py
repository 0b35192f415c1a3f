#!/usr/bin/env python3
"""The building's shell: floors, walls with their doorways, ceilings, lamps and furniture of every
area of the plan, written into the "Shell" group of assets/prefabs/building/<Area>.json.

Run from the repository root after changing the plan below: `python3 tools/building/shell.py`.
Only the Shell groups are rewritten; the other groups (doors, zones, items, traps...) are left as
they stand. A missing area file is made whole, with the default doors, beds and cabinets
(`--all` remakes every file that way). Coordinates are the plan's: metres, X east, Z north.
"""
import json, os, sys


def dumps_line(o):
    return json.dumps(o, separators=(', ', ': '))

def fmt_obj(o, indent):
    """An object with children opens its children array on its own line; leaves take one line."""
    pad = '  ' * indent
    if 'children' not in o or not isinstance(o['children'], list):
        return [pad + dumps_line(o)]
    head = {k: v for k, v in o.items() if k != 'children'}
    h = dumps_line(head)
    h = h[:-1] + (', ' if head else '') + '"children": ['
    lines = [pad + h]
    kids = o['children']
    for i, c in enumerate(kids):
        sub = fmt_obj(c, indent + 1)
        if i < len(kids) - 1:
            sub[-1] += ','
        lines += sub
    lines.append(pad + ']}')
    return lines

def write_object_file(path, o):
    open(path, 'w').write('\n'.join(fmt_obj(o, 0)) + '\n')


H = 3.0          # wall height
T = 0.2          # wall thickness
DOOR_W, DOOR_H = 1.2, 2.2
GROUPS = ["Shell", "Doors", "Hiding", "Items", "Power", "Hazards", "Scares", "Patrol"]

WALL = {"color": [0.56, 0.62, 0.57, 1], "texture": "plaster", "textureScale": 0.6}
CORR_WALL = {"color": [0.52, 0.57, 0.55, 1], "texture": "plaster", "textureScale": 0.6}
FLOOR = {"color": [0.5, 0.55, 0.53, 1], "texture": "tiles", "textureScale": 0.5}
DADO = 1.1      # height of the darker band along the foot of the walls
DADO_MAT = {"color": [0.3, 0.38, 0.37, 1], "texture": "tiles", "textureScale": 1.0}
CEIL = {"color": [0.42, 0.44, 0.42, 1], "texture": "plaster", "textureScale": 0.8}

def r(v): return [round(x, 3) for x in v]

def box(name, pos, size, mat, collider=None):
    comps = [dict({"type": "MeshRenderer", "mesh": "box", "size": r(size)}, **mat)]
    if collider == "wall":
        comps.append({"type": "BoxCollider", "size": r(size), "navObstacle": True})
    elif collider == "floor":
        comps.append({"type": "BoxCollider", "size": r(size), "walkable": True})
    return {"name": name, "position": r(pos), "components": comps}

def wall_line(prefix, along, c, a0, a1, openings=(), ext=(True, True), mat=WALL):
    """A wall on the line z=c (along 'x') or x=c (along 'z') from a0 to a1 with openings (centre, width, height)."""
    out = []
    cuts = sorted(openings)
    pieces, start, s_ext = [], a0 - (0.1 if ext[0] else 0), True
    for (m, w, h) in cuts:
        pieces.append((start, m - w / 2))
        start = m + w / 2
    pieces.append((start, a1 + (0.1 if ext[1] else 0)))
    def place(name, p0, p1, y0, y1, col):
        L, mid = p1 - p0, (p0 + p1) / 2
        if L <= 0.01: return
        if along == "x":
            out.append(box(name, [mid, (y0 + y1) / 2, c], [L, y1 - y0, T], mat, col))
        else:
            out.append(box(name, [c, (y0 + y1) / 2, mid], [T, y1 - y0, L], mat, col))
    # Under a doorway's height the wall is cut into pieces; above it one band runs the whole
    # length, so the seams run level along the wall instead of framing each lintel.
    band = max([h for (m, w, h) in cuts if h < H], default=H)
    if any(h >= H for (m, w, h) in cuts): band = H
    n = 0
    for (p0, p1) in pieces:
        name = prefix + ("" if len(pieces) == 1 else str(n))
        place(name, p0, p1, 0, band, "wall"); n += 1
        L, mid = p1 - p0, (p0 + p1) / 2
        if L > 0.01:
            size = [L, DADO, T + 0.02] if along == "x" else [T + 0.02, DADO, L]
            pos = [mid, DADO / 2, c] if along == "x" else [c, DADO / 2, mid]
            out.append(box(name + "Dado", pos, size, DADO_MAT))
    if band < H:
        place(prefix + "Top", pieces[0][0], pieces[-1][1], band, H, None)
    for i, (m, w, h) in enumerate(cuts):
        if h < band: place(prefix + "Lintel" + ("" if len(cuts) == 1 else str(i)), m - w / 2, m + w / 2, h, band, None)
    return out

def floor_ceiling(x0, x1, z0, z1, suffix=""):
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    return [box("Floor" + suffix, [cx, -0.05, cz], [w, 0.1, d], FLOOR, "floor"),
            box("Ceiling" + suffix, [cx, H + 0.05, cz], [w + 0.2, 0.1, d + 0.2], CEIL)]

def lamp(name, x, z, flicker=0.0, intensity=None, rng=None):
    o = {"prefab": "Lamp", "name": name, "position": r([x, 2.7, z])}
    ov = {}
    if flicker: ov["flicker"] = flicker
    if intensity is not None: ov["intensity"] = intensity
    if rng is not None: ov["range"] = rng
    if ov: o["override"] = {"Light": ov}
    return o

def prop(name, mesh, x, z, yaw=0, collider=None):
    o = {"name": name, "position": r([x, 0, z])}
    if yaw: o["rotation"] = [0, yaw, 0]
    comps = [{"type": "MeshRenderer", "mesh": mesh}]
    if collider: comps.append(dict({"type": "BoxCollider", "navObstacle": True}, **collider))
    o["components"] = comps
    return o

def table(name, x, z, yaw=0): return prop(name, "table", x, z, yaw, {"center": [0, 0.4, 0], "size": [1.4, 0.8, 0.8]})
def chair(name, x, z, yaw=0): return prop(name, "chair", x, z, yaw)
def drip(name, x, z): return prop(name, "drip_stand", x, z)
def inst(prefab, name, x, z, yaw=0, **extra):
    o = {"prefab": prefab, "name": name, "position": r([x, 0, z])}
    if yaw: o["rotation"] = [0, yaw, 0]
    o.update(extra)
    return o

def area(name, groups):
    return {"name": name, "children": [{"name": g, "children": groups.get(g, [])} for g in GROUPS]}

# --- rooms: 4 walls of their own; the door side has a doorway --------------------------------
def room(name, x0, x1, z0, z1, door_side, door_x, lamps, boarded=False, beds=2, cabinet=True, extra_shell=()):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    dz = z0 if door_side == "S" else z1
    into = 1 if door_side == "S" else -1          # +z into the room from the door
    back = z1 if door_side == "S" else z0
    door = [(door_x, DOOR_W, DOOR_H)]
    shell = floor_ceiling(x0, x1, z0, z1)
    shell += wall_line("WallSouth", "x", z0, x0, x1, door if door_side == "S" else ())
    shell += wall_line("WallNorth", "x", z1, x0, x1, door if door_side == "N" else ())
    shell += wall_line("WallWest", "z", x0, z0, z1)
    shell += wall_line("WallEast", "z", x1, z0, z1)
    shell += lamps
    shell += list(extra_shell)
    doors, hiding, items = [], [], []
    yaw = 0 if into == 1 else 180
    if boarded:
        doors.append(inst("Planks", "Planks", door_x, dz, yaw))
    else:
        doors.append(inst("Door", "Door", door_x, dz, yaw))
        hiding.append({"name": "Room", "position": r([cx, 1.5, cz]),
                       "components": [{"type": "BoxCollider", "size": r([x1 - x0 - 0.3, H, z1 - z0 - 0.3]), "trigger": True}]})
    bz = back - into * 1.15
    bed_yaw = 0 if into == 1 else 180
    for i, bx in enumerate([x0 + 2.6, x1 - 2.6][:beds]):
        hiding.append(inst("Bed", "Bed" + str(i + 1), bx, bz, bed_yaw))
        shell.append(drip("DripStand" + str(i + 1), bx + 0.9, back - into * 0.5))
    if cabinet:
        items.append(inst("Cabinet", "Cabinet", x1 - 0.4, dz + into * 2.2, 90))
    return {"Shell": shell, "Doors": doors, "Hiding": hiding, "Items": items}

def ward(name, x0, x1, z0, z1, side, flick):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    into = 1 if side == "S" else -1
    dz = z0 if side == "S" else z1
    lamps = [lamp("Lamp1", x0 + 3.2, cz, flick[0]), lamp("Lamp2", x1 - 3.2, cz, flick[1])]
    extra = [table("Table", x0 + 1.0, dz + into * 2.0, 90), chair("Chair", x0 + 1.9, dz + into * 2.3, -90)]
    return room(name, x0, x1, z0, z1, side, cx, lamps, extra_shell=extra)

files = {}
files["Ward1"] = ward("Ward1", 0, 11, 22, 32, "S", (0, 0.35))
files["Ward2"] = ward("Ward2", 12, 23, 22, 32, "S", (0, 0))
files["Ward3"] = ward("Ward3", 0, 11, 8, 18, "N", (0.5, 0))
files["Ward4"] = ward("Ward4", 12, 23, 8, 18, "N", (0, 0))
files["Ward5"] = ward("Ward5", 41, 52, 22, 32, "S", (0, 0))
files["Ward6"] = ward("Ward6", 41, 52, 8, 18, "N", (0, 0.4))
files["NurseRoom"] = room("NurseRoom", 53, 64, 22, 32, "S", 58.5,
    [lamp("Lamp1", 56.0, 27.0), lamp("Lamp2", 61.0, 27.0, 0.25)], beds=1,
    extra_shell=[table("Desk", 61.5, 29.5), chair("Chair", 61.5, 28.6, 180), drip("DripStand", 55.0, 24.0)])
# The power room's lamps are the generator's two light groups, in its Power group.
files["PowerRoom"] = room("PowerRoom", 53, 64, 8, 18, "N", 58.5,
    [], boarded=True, beds=0, cabinet=False,
    extra_shell=[table("Workbench", 62.8, 15.5, 90)])

# --- corridors and open areas ---------------------------------------------------------------
def corridor_west():
    s = floor_ceiling(0, 24, 18, 22)
    s += wall_line("WallNorth", "x", 22, 11.1, 11.9, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallNorthEnd", "x", 22, 23.1, 24.1, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallSouth", "x", 18, 11.1, 11.9, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallSouthEnd", "x", 18, 23.1, 24.1, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallWest", "z", 0, 18.1, 21.9, ext=(False, False), mat=CORR_WALL)
    s += [lamp("Lamp1", 4.0, 20.0), lamp("Lamp2", 12.0, 20.0, 0.5), lamp("Lamp3", 20.0, 20.0)]
    return {"Shell": s, "Doors": [inst("FakeDoor", "FakeDoor", 0.1, 20.0, 90)]}

def corridor_east():
    s = floor_ceiling(40, 64, 18, 22)
    s += wall_line("WallNorthEnd", "x", 22, 39.9, 40.9, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallNorth", "x", 22, 52.1, 52.9, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallSouthEnd", "x", 18, 39.9, 40.9, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallSouth", "x", 18, 52.1, 52.9, ext=(False, False), mat=CORR_WALL)
    s += wall_line("WallEast", "z", 64, 18.1, 21.9, ext=(False, False), mat=CORR_WALL)
    s += [lamp("Lamp1", 44.0, 20.0), lamp("Lamp2", 52.0, 20.0), lamp("Lamp3", 60.0, 20.0, 0.6)]
    s += [prop("Gurney", "bed", 49.0, 18.6, 90, {"center": [0, 0.35, 0], "size": [0.95, 0.7, 2.05]}), drip("DripStand", 50.5, 18.5)]
    return {"Shell": s, "Doors": [inst("FakeDoor", "FakeDoor", 63.9, 20.0, -90)]}

def hall():
    s = floor_ceiling(24, 40, 12, 28)
    s += wall_line("WallWest", "z", 24, 12, 28, [(20, 4, H)], mat=CORR_WALL)
    s += wall_line("WallEast", "z", 40, 12, 28, [(20, 4, H)], mat=CORR_WALL)
    s += wall_line("WallNorth", "x", 28, 24, 40, [(32, 4, H)], mat=CORR_WALL)
    s += wall_line("WallSouth", "x", 12, 24, 40, [(32, 4, H)], mat=CORR_WALL)
    s += [lamp("Lamp1", 28.0, 16.0, 0, 2.2, 10), lamp("Lamp2", 36.0, 16.0, 0.45, 2.2, 10), lamp("Lamp3", 28.0, 24.0, 0, 2.2, 10), lamp("Lamp4", 36.0, 24.0, 0, 2.2, 10)]
    s += [table("Desk", 26.0, 25.8, 0), chair("Chair", 26.0, 26.7, 180), chair("ChairWaiting1", 39.4, 14.0, -90),
          chair("ChairWaiting2", 39.4, 15.0, -90), chair("ChairWaiting3", 39.4, 16.0, -90), drip("DripStand", 24.7, 13.0)]
    for i, (x, z) in enumerate([(29, 17), (35, 17), (29, 23), (35, 23)]):
        s.append(box("Column" + str(i + 1), [x, H / 2, z], [0.5, H, 0.5], CORR_WALL, "wall"))
    s.append(prop("Gurney", "bed", 38.6, 25.5, 0, {"center": [0, 0.35, 0], "size": [0.95, 0.7, 2.05]}))
    return {"Shell": s}

def corridor_north():
    s = floor_ceiling(30, 34, 28, 40)
    s += wall_line("WallWest", "z", 30, 28, 40, mat=CORR_WALL)
    s += wall_line("WallEast", "z", 34, 28, 40, mat=CORR_WALL)
    s += [lamp("Lamp1", 32.0, 31.0), lamp("Lamp2", 32.0, 37.0, 0.55)]
    return {"Shell": s}

def storeroom():
    s = floor_ceiling(20, 44, 40, 52)
    s += wall_line("WallSouth", "x", 40, 20, 44, [(32, 4, 2.6)])
    s += wall_line("WallNorth", "x", 52, 20, 44)
    s += wall_line("WallWest", "z", 20, 40, 52)
    s += wall_line("WallEast", "z", 44, 40, 52)
    s += [lamp("Lamp1", 25.0, 46.0, 0.3), lamp("Lamp2", 32.0, 46.0), lamp("Lamp3", 39.0, 46.0)]
    s += [table("Table1", 23.0, 50.8), table("Table2", 41.0, 50.8), prop("Shelf1", "cabinet", 20.4, 44.0, 90 + 180, {"center": [0, 0.9, 0], "size": [0.8, 1.8, 0.45]}),
          prop("Shelf2", "cabinet", 20.4, 45.0, -90, {"center": [0, 0.9, 0], "size": [0.8, 1.8, 0.45]}),
          prop("Shelf3", "cabinet", 43.6, 44.0, 90, {"center": [0, 0.9, 0], "size": [0.8, 1.8, 0.45]}),
          chair("Chair", 23.0, 49.9, 180)]
    # Two rows of shelving split the room into aisles, clear of the cage and the storages.
    for i, (x, z) in enumerate([(26.5, 45.5), (26.5, 47.4), (37.5, 45.5), (37.5, 47.4)]):
        s.append(prop("Shelving" + str(i + 1), "shelf", x, z, 90, {"center": [0, 1.0, 0], "size": [1.8, 2.0, 0.5]}))
    return {"Shell": s}

def corridor_south():
    s = floor_ceiling(30, 34, 4, 12)
    s += floor_ceiling(28, 36, 0, 4, "Lobby")
    s += wall_line("WallWest", "z", 30, 4, 12, ext=(False, True), mat=CORR_WALL)
    s += wall_line("WallEast", "z", 34, 4, 12, ext=(False, True), mat=CORR_WALL)
    s += wall_line("LobbyWallNorth", "x", 4, 28, 36, [(32, 4, H)], mat=CORR_WALL)
    s += wall_line("LobbyWallSouth", "x", 0, 28, 36, mat=CORR_WALL)
    s += wall_line("LobbyWallWest", "z", 28, 0, 4, mat=CORR_WALL)
    s += wall_line("LobbyWallEast", "z", 36, 0, 4, mat=CORR_WALL)
    s += [lamp("Lamp1", 32.0, 8.0, 0.4)]
    return {"Shell": s, "Doors": [inst("ExitDoor", "ExitDoor", 32.0, 0.1, 0)]}

files["WestCorridor"] = corridor_west()
files["EastCorridor"] = corridor_east()
files["Hall"] = hall()
files["NorthCorridor"] = corridor_north()
files["Storeroom"] = storeroom()
files["SouthCorridor"] = corridor_south()

os.makedirs("assets/prefabs/building", exist_ok=True)
def replace_shell(path, name, shell):
    """Rewrites only the Shell block of an existing area file, leaving the other groups as they are."""
    lines = open(path).read().split("\n")
    start = lines.index('  {"name": "Shell", "children": [')
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("  ]}"))
    body = []
    for i, c in enumerate(shell):
        sub = fmt_obj(c, 2)
        if i < len(shell) - 1: sub[-1] += ","
        body += sub
    lines[start + 1:end] = body
    open(path, "w").write("\n".join(lines))
for n, g in files.items():
    path = "assets/prefabs/building/%s.json" % n
    if os.path.exists(path) and "--all" not in sys.argv:
        replace_shell(path, n, g["Shell"])
    else:
        write_object_file(path, area(n, g))
print("shell written: " + " ".join(files))
