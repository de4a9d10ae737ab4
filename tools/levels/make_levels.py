#!/usr/bin/env python3
"""Writes the fifteen levels of the gameplay scene from their descriptions.

Each tools/levels/LevelNN.json describes one level in a few lines: the road (control points, width,
banking, roughness), the land, ravines, rivers, stretches of mud, snow and rock, and what stands on the
road. This script turns it into the level's scene file content/scenes/levels/LevelNN.json (the Terrain,
and every marker, obstacle, volume and tree placed along the road by station with RoadPlacement), and
points the gameplay scene's start markers at the roads. Run it after editing a description:

    python3 tools/levels/make_levels.py            # every level
    python3 tools/levels/make_levels.py 3 7        # levels 3 and 7

`--descriptions DIR` and `--content DIR` try descriptions out on a copy of the content folder.
"""
import json
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCENES = os.path.join(ROOT, "content", "scenes")

LOG_COLOUR = [0.4, 0.27, 0.15, 1]
ROCK_COLOUR = [0.45, 0.44, 0.42, 1]
DECK_COLOUR = [0.38, 0.3, 0.22, 1]
WATER_COLOUR = [0.16, 0.32, 0.42, 0.85]


def prefab(name):
    with open(os.path.join(SCENES, "prefabs", name)) as f:
        return json.load(f)


def placed(terrain, station, offset=0.0, height=0.0, on_ground=False, from_end=False, yaw=0.0, along=True):
    fields = {"terrain": terrain, "station": round(station, 2)}
    if from_end:
        fields["fromEnd"] = True
    if offset:
        fields["offset"] = round(offset, 2)
    if height:
        fields["height"] = round(height, 2)
    if on_ground:
        fields["onGround"] = True
    if yaw:
        fields["yaw"] = round(yaw, 2)
    if not along:
        fields["alongRoad"] = False
    return {"type": "RoadPlacement", "fields": fields}


def fail_box(name, placement, size):
    return {"name": name, "tag": "Fail", "components": [placement, {"type": "BoxShape", "fields": {"isTrigger": True, "size": size}}]}


def build_level(d):
    name = d["name"]
    terrain_path = "@LevelParent/%s/Ground" % name
    road = d["road"]
    width = road.get("width", 8)
    half = width / 2
    shoulder = road.get("shoulder", 6)
    length_hint = d.get("length")  # stations given in the description are checked by the game
    terrain = {
        "gridSize": d["grid"],
        "cellSize": d.get("cell", 2),
        "road": road,
        "land": d.get("land", {}),
        "ravines": d.get("ravines", []),
        "rivers": d.get("rivers", []),
        "stretches": [],
    }
    children = [{"name": "Ground", "components": [{"type": "Terrain", "fields": terrain}]}]

    # ----- surfaces: stretches of the road, and the volumes that tell the truck's effects -----
    surfaces = []
    for kind, prefab_name, patch_name in (("Mud", "mud_patch.json", "MudPatch"), ("Snow", "snow_patch.json", "SnowDrift")):
        p = prefab(prefab_name)
        for i, (start, length) in enumerate(d.get(kind.lower(), []), 1):
            terrain["stretches"].append({"from": start, "to": start + length, "surface": kind})
            # The volume reaches half a metre below the road, so the low side of a banked road is in it too.
            components = json.loads(json.dumps(p["components"]))
            for c in components:
                if c["type"] == "BoxShape":
                    c["fields"]["center"] = [0, 0.25, 0]
            surfaces.append({"include": "prefabs/" + prefab_name, "name": "%s%d" % (patch_name, i),
                             "scale": [width + 1, 2, length],
                             "components": [placed(terrain_path, start + length / 2)] + components})
    for start, length in d.get("rock", []):
        terrain["stretches"].append({"from": start, "to": start + length, "surface": "Rock", "roughness": d.get("rockRoughness", 0.25)})
    for s in d.get("narrow", []):
        terrain["stretches"].append({"from": s[0], "to": s[1], "surface": road.get("surface", "Dry"), "width": s[2]})
    for s in d.get("stretches", []):
        terrain["stretches"].append(s)

    # ----- obstacles -----
    obstacles = []

    def roughness_at(station):
        rough = road.get("roughness", 0)
        for s in terrain["stretches"]:
            if s["from"] <= station <= s["to"] and s.get("roughness", -1) >= 0:
                rough = s["roughness"]
        return rough

    for i, st in enumerate(d.get("logs", []), 1):
        station, across = (st, width - 0.5) if not isinstance(st, list) else (st[0], st[1])
        # The placement turns its object to face along the road, so the trunk lies across it as a child.
        # On a rutted road it sinks by the ruts' depth, so it never bridges a rut as a step too high to climb.
        obstacles.append({"name": "Log%d" % i,
                          "components": [placed(terrain_path, station, height=0.12 - roughness_at(station))],
                          "children": [{"name": "Trunk", "rotation": [0, 0, 90], "scale": [0.5, across, 0.5],
                                        "components": [{"type": "CapsuleShape", "fields": {"radius": 0.5, "height": 1}},
                                                       {"type": "MeshRenderer", "fields": {"shape": "Cylinder", "color": LOG_COLOUR}}]}]})
    for i, (station, offset, size) in enumerate(d.get("rocks", []), 1):
        obstacles.append({"name": "Rock%d" % i, "scale": [size, size * 0.7, size],
                          "components": [placed(terrain_path, station, offset, height=-size * 0.15),
                                         {"type": "SphereShape", "fields": {"radius": 0.5}},
                                         {"type": "MeshRenderer", "fields": {"shape": "Sphere", "color": ROCK_COLOUR}}]})

    # ----- water: fords and bridges -----
    water = []
    hazards = []
    for i, r in enumerate(d.get("rivers", []), 1):
        station, rw, depth = r["station"], r.get("width", 12), r.get("depth", 3)
        ford = r.get("ford", True)
        ford_depth = r.get("fordDepth", 0.5)
        level = -ford_depth + 0.3 if ford else -depth + 1.0
        water.append({"name": "River%d" % i, "scale": [400, 1, rw],
                      "components": [placed(terrain_path, station, height=level, yaw=90),
                                     {"type": "MeshRenderer", "fields": {"shape": "Plane", "color": WATER_COLOUR}},
                                     {"type": "OffsetMaterial"}]})
        if ford:
            reach = 200
            inner = half + 1.5
            for side, tag in ((1, "Right"), (-1, "Left")):
                hazards.append(fail_box("River%d%s" % (i, tag), placed(terrain_path, station, side * (inner + reach / 2), height=level - depth / 2),
                                        [reach, depth + 0.4, rw * 0.8]))
        else:
            deck_length = rw + 2 * max(4, depth * 2) + 4
            obstacles.append({"name": "Bridge%d" % i, "scale": [width + 1, 0.5, deck_length],
                              "components": [placed(terrain_path, station, height=-0.25),
                                             {"type": "BoxShape"},
                                             {"type": "MeshRenderer", "fields": {"shape": "Box", "color": DECK_COLOUR}}]})
            for side, tag in ((1, "Right"), (-1, "Left")):
                obstacles.append({"name": "Bridge%dRail%s" % (i, tag), "scale": [0.3, 1.0, deck_length],
                                  "components": [placed(terrain_path, station, side * (half + 0.65), height=0.5),
                                                 {"type": "BoxShape"},
                                                 {"type": "MeshRenderer", "fields": {"shape": "Box", "color": LOG_COLOUR}}]})
            hazards.append(fail_box("River%d" % i, placed(terrain_path, station, height=-depth + 0.6), [400, 2.4, rw * 0.8]))

    # ----- the ravines' floors -----
    k = 0
    for r in d.get("ravines", []):
        depth = r.get("depth", 20)
        edge = r.get("edge", 2)
        wall = max(3.0, depth * 0.6)
        floor = r.get("width", 25)
        offset = r.get("side", 1) * (half + edge + wall * 0.7 + floor / 2)
        station = r["from"] + 4
        while station <= r["to"] - 2:
            k += 1
            hazards.append(fail_box("Ravine%d" % k, placed(terrain_path, station, offset, height=-depth + 2.5), [floor + wall * 0.6, 9, 22]))
            station += 15

    # ----- under everything -----
    lowest = min(p[1] for p in road["points"]) - 80
    cells = d["grid"]
    cell = d.get("cell", 2)
    hazards.append({"name": "FallCatcher", "tag": "Fail", "position": [0, lowest, 0],
                    "components": [{"type": "BoxShape", "fields": {"isTrigger": True, "size": [cells[0] * cell + 200, 20, cells[1] * cell + 200]}}]})

    # ----- trees beside the road -----
    rng = random.Random(d.get("land", {}).get("seed", 1) * 7919 + 17)
    trees = []
    count = d.get("trees", 40)
    ravine_spans = [(r["from"], r["to"], r.get("side", 1)) for r in d.get("ravines", [])]
    total = d["length"]
    for i in range(count):
        station = rng.uniform(10, total - 10)
        # No tree stands in a river or on its banks: one that would is moved up or down the road, clear of them.
        for r in d.get("rivers", []):
            clear = r.get("width", 12) / 2 + max(4, r.get("depth", 3) * 2) + 3
            if abs(station - r["station"]) < clear:
                station = r["station"] + (clear if station >= r["station"] else -clear)
        side = rng.choice((-1, 1))
        if any(a - 10 <= station <= b + 10 and s == side for a, b, s in ravine_spans):
            side = -side
        offset = side * (half + shoulder + rng.uniform(3, 22))
        trees.append({"include": "prefabs/tree.json", "name": "Tree%d" % (i + 1),
                      "components": [placed(terrain_path, station, offset, height=-0.3, on_ground=True, yaw=rng.uniform(0, 360))]})

    for group, items in (("Obstacles", obstacles), ("Surfaces", surfaces), ("Water", water), ("Hazards", hazards), ("Scenery", trees)):
        children.append({"name": group, "children": items})

    for extra in d.get("extra", []):
        children.append(place_extra(extra, terrain_path))

    goal = prefab("goal.json")
    children.append({"include": "prefabs/goal.json", "name": "Goal",
                     "components": [placed(terrain_path, d.get("goalFromEnd", 8), from_end=True)] + goal["components"]})
    return {"name": name, "active": False, "position": [0, 0, 0], "children": children}


def place_extra(node, terrain_path):
    """Objects of a level's own (a task chain, missions, its living world: actors, animated scenery and hints):
    "at": [station, offset, height] places one."""
    node = dict(node)
    at = node.pop("at", None)
    if at is not None:
        station, offset, height = (list(at) + [0, 0])[:3]
        node["components"] = [placed(terrain_path, station, offset, height)] + node.get("components", [])
    if "children" in node:
        node["children"] = [place_extra(c, terrain_path) for c in node["children"]]
    return node


def rounded(value):
    if isinstance(value, float):
        r = round(value, 4)
        return int(r) if r == int(r) else r
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    return value


def compact(value, indent=0):
    """JSON with small objects and number lists on one line, the way the scene files are written."""
    value = rounded(value)
    text = json.dumps(value, separators=(", ", ": "))
    if isinstance(value, list) and all(not isinstance(v, (dict, list)) for v in value):
        return text
    if len(text) + indent <= 110 or not isinstance(value, (dict, list)):
        return text
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + compact(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + compact(v, indent + 2) for k, v in value.items()) + "\n" + " " * indent + "}"


def replace_object(text, name, new_text):
    """Replaces the scene object named `name` in a scene file's text, keeping the rest as written."""
    m = re.search(r'\{\s*"name": "%s",' % re.escape(name), text)
    if not m:
        raise SystemExit("no object %s in the gameplay scene" % name)
    start = m.start()
    depth = 0
    i = start
    in_string = False
    while True:
        c = text[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in "{[":
            depth += 1
        elif c in "}]":
            depth -= 1
            if depth == 0:
                break
        i += 1
    return text[:start] + new_text + text[i + 1:]


def main():
    global HERE, SCENES
    args = sys.argv[1:]
    while args and args[0].startswith("--"):
        if args[0] == "--descriptions":
            HERE = os.path.abspath(args[1])
        elif args[0] == "--content":
            SCENES = os.path.join(os.path.abspath(args[1]), "scenes")
        else:
            raise SystemExit("unknown option " + args[0])
        args = args[2:]
    wanted = {int(a) for a in args}
    numbers = range(1, 16)
    for n in numbers:
        if wanted and n not in wanted:
            continue
        src = os.path.join(HERE, "Level%02d.json" % n)
        if not os.path.exists(src):
            print("no description for level %d yet" % n)
            continue
        with open(src) as f:
            d = json.load(f)
        level = build_level(d)
        with open(os.path.join(SCENES, "levels", "Level%02d.json" % n), "w") as f:
            f.write(compact(level) + "\n")
        print("wrote content/scenes/levels/Level%02d.json" % n)

    # The gameplay scene includes every level and stands each start marker on its road; a level with
    # no description yet keeps what the scene has.
    path = os.path.join(SCENES, "GamePlay.json")
    with open(path) as f:
        text = f.read()
    scene = json.loads(text)
    old_levels = {o["name"]: o for o in next(o for o in scene["objects"] if o.get("name") == "LevelParent")["children"]}
    old_starts = {o["name"]: o for o in next(o for o in scene["objects"] if o.get("name") == "LevelPositionParent")["children"]}
    made = [os.path.exists(os.path.join(HERE, "Level%02d.json" % n)) for n in numbers]
    levels = {"name": "LevelParent", "children": [
        {"include": "levels/Level%02d.json" % n, "name": "Level%02d" % n} if made[n - 1] else old_levels["Level%02d" % n]
        for n in numbers]}
    starts = {"name": "LevelPositionParent", "children": [
        {"name": "Start%02d" % n, "components": [placed("@LevelParent/Level%02d/Ground" % n, 5, height=0.05)]}
        if made[n - 1] else old_starts["Start%02d" % n] for n in numbers]}
    text = replace_object(text, "LevelParent", compact(levels, 4))
    text = replace_object(text, "LevelPositionParent", compact(starts, 4))
    with open(path, "w") as f:
        f.write(text)
    print("updated content/scenes/GamePlay.json")


if __name__ == "__main__":
    main()
