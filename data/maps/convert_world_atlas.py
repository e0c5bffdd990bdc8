#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Converts the land outlines of a world-atlas TopoJSON file (land-110m.json) into land-110m.txt.

Run once by hand on a copy of the npm package (`npm pack world-atlas`, outside the repository):

    python3 data/maps/convert_world_atlas.py <package>/land-110m.json data/maps/land-110m.txt

Output: comment lines starting with '#', then one closed ring per line as "lon,lat lon,lat ..." in
degrees (east and north positive, two decimals); the first point is not repeated at the end. A ring
across the antimeridian has longitudes beyond +-180 and a copy shifted by 360 degrees; a ring around a
pole is closed along the pole. Points
closer than 0.05 degrees to the last kept point are dropped (the ring's first and last points stay).
Standard library only.
"""
import json
import sys

MIN_STEP = 0.05  # [deg]


def decode_arcs(topology):
    scale = topology["transform"]["scale"]
    translate = topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * scale[0] + translate[0], y * scale[1] + translate[1]))
        arcs.append(points)
    return arcs


def ring_points(ring, arcs):
    points = []
    for index in ring:
        arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        # Consecutive arcs share their joining point.
        points.extend(arc if not points else arc[1:])
    if len(points) > 1 and points[0] == points[-1]:
        points.pop()
    return points


def simplify(points):
    kept = [points[0]]
    for p in points[1:-1]:
        q = kept[-1]
        if abs(p[0] - q[0]) >= MIN_STEP or abs(p[1] - q[1]) >= MIN_STEP:
            kept.append(p)
    kept.append(points[-1])
    return kept


def unwrap(points):
    """Rings across the antimeridian: longitudes made continuous (beyond +-180 where the ring crosses),
    a ring around a pole closed along the pole; returns the ring and its copies shifted by 360 degrees
    so that the part beyond +-180 shows at the other edge of the map."""
    out = [points[0]]
    for lon, lat in points[1:]:
        prev = out[-1][0]
        while lon - prev > 180:
            lon -= 360
        while lon - prev < -180:
            lon += 360
        out.append((lon, lat))
    turn = out[-1][0] - out[0][0]
    if abs(turn) > 180:  # once around the pole
        pole = -90.0 if sum(lat for _, lat in out) < 0 else 90.0
        out += [(out[-1][0], pole), (out[0][0], pole)]
    rings = [out]
    lons = [lon for lon, _ in out]
    if max(lons) > 180:
        rings.append([(lon - 360, lat) for lon, lat in out])
    if min(lons) < -180:
        rings.append([(lon + 360, lat) for lon, lat in out])
    return rings


def polygons(geometry):
    if geometry["type"] == "Polygon":
        return [geometry["arcs"]]
    if geometry["type"] == "MultiPolygon":
        return geometry["arcs"]
    if geometry["type"] == "GeometryCollection":
        return [p for g in geometry["geometries"] for p in polygons(g)]
    return []


def main(source, target):
    with open(source, encoding="utf-8") as f:
        topology = json.load(f)
    arcs = decode_arcs(topology)
    lines = []
    for polygon in polygons(topology["objects"]["land"]):
        for ring in polygon:
            points = ring_points(ring, arcs)
            if len(points) < 3:
                continue
            points = simplify(points)
            if len(points) < 3:
                continue
            for part in unwrap(points):
                lines.append(" ".join("%.2f,%.2f" % (lon, lat) for lon, lat in part))
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Land outlines of Natural Earth 1:110m (public domain), from land-110m.json of the npm\n")
        f.write("# package world-atlas 2.0.2 (ISC licence); converted by convert_world_atlas.py.\n")
        f.write("# One closed ring per line: lon,lat pairs in degrees, east and north positive.\n")
        for line in lines:
            f.write(line + "\n")
    print("%d rings, %d points" % (len(lines), sum(l.count(" ") + 1 for l in lines)))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: convert_world_atlas.py <land-110m.json> <land-110m.txt>")
    main(sys.argv[1], sys.argv[2])
