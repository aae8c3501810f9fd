#!/usr/bin/env python3
"""Prints what ezdxf's ACIS module reads of the solids, regions, bodies and
surfaces of a drawing, as JSON by entity handle, for the decoder's tests:

  {"<handle>": {"records": {"face": n, "plane-surface": n, ...},
                "bodies": n, "faces": n, "plane_faces": n,
                "meshed": [[[x, y, z], ...], ...]}}

"records" counts the records of the data by name, as ezdxf's tokenizer
splits them; the rest is what its loader builds, or "error" in its place
where the loader cannot read the data.

"meshed" holds, for each face ezdxf can mesh (flat, with straight edges),
its vertices after the body's transform. With --sat, the one argument is a
file of SAT text instead of a drawing, given under the handle "sat".

usage: acis_reference.py DRAWING | --sat FILE
"""
import json
import sys
from collections import Counter

import ezdxf
from ezdxf.acis import api

KINDS = ("3DSOLID", "REGION", "BODY", "SURFACE", "EXTRUDEDSURFACE", "LOFTEDSURFACE",
         "REVOLVEDSURFACE", "SWEPTSURFACE", "PLANESURFACE", "NURBSURFACE")


def describe(bodies):
    faces = planes = 0
    meshed = []
    for body in bodies:
        for lump in body.lumps():
            for shell in lump.shells():
                for face in shell.faces():
                    faces += 1
                    planes += face.surface.type == "plane-surface"
        for mesh in api.mesh_from_body(body):
            for face in mesh.faces:
                meshed.append([list(mesh.vertices[i]) for i in face])
    return {"bodies": len(bodies), "faces": faces, "plane_faces": planes, "meshed": meshed}


def record_names(data):
    names = Counter()
    if isinstance(data, (bytes, bytearray)):
        for line in api.dump_sab_as_text(data):
            if line.startswith("ENTITY_TYPE = "):
                names[line[len("ENTITY_TYPE = "):]] += 1
        return names
    text = "\n".join(data[3:]) if not isinstance(data, str) else data
    for record in text.split(" #"):
        words = record.split()
        if words and words[0].lstrip("-").isdigit():
            words = words[1:]
        if words:
            names[words[0]] += 1
    return names


def read(data, load):
    result = {"records": record_names(data)}
    try:
        result.update(describe(load()))
    except Exception as error:  # ezdxf's loader reads only some versions
        result["error"] = repr(error)
    return result


def main():
    result = {}
    if sys.argv[1] == "--sat":
        with open(sys.argv[2], encoding="utf-8") as text:
            lines = text.read().split("\n")
        result["sat"] = read(lines, lambda: api.load(lines))
    else:
        doc = ezdxf.readfile(sys.argv[1])
        for entity in doc.entitydb.values():
            if entity.dxftype() in KINDS:
                result[entity.dxf.handle] = read(entity.acis_data,
                                                 lambda: api.load_dxf(entity))
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
