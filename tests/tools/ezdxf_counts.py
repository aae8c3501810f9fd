#!/usr/bin/python3
"""Counts the entities of DXF files by type as ezdxf sees them, to check the
reader against: one line "FILE<TAB>SCOPE<TAB>TYPE<TAB>COUNT" per type, where
SCOPE is ENTITIES (model space and the active paper space, which is what the
ENTITIES section holds) or "BLOCK name". ATTRIBs of INSERTs are counted on
their own; VERTEX and SEQEND are not counted, as ezdxf folds them into their
POLYLINE. Blocks that ezdxf makes itself are left out. A file ezdxf cannot load gives "FILE<TAB>ERROR<TAB>reason".

usage: ezdxf_counts.py FILE..."""

import collections
import os
import sys

import ezdxf
from ezdxf import recover

LAYOUT_BLOCKS = {"*model_space", "*paper_space", "$model_space", "$paper_space"}


def count(entities, counter):
    for entity in entities:
        counter[entity.dxftype()] += 1
        for _ in getattr(entity, "attribs", ()):
            counter["ATTRIB"] += 1


def load(path):
    try:
        return ezdxf.readfile(path)
    except Exception:
        doc, _ = recover.readfile(path)
        return doc


def main() -> int:
    for path in sys.argv[1:]:
        name = os.path.basename(path)
        try:
            doc = load(path)
        except Exception as error:
            print(f"{name}\tERROR\t{type(error).__name__}: {error}".replace("\n", " "), flush=True)
            continue
        scopes = {"ENTITIES": collections.Counter()}
        count(doc.modelspace(), scopes["ENTITIES"])
        count(doc.layouts.active_layout(), scopes["ENTITIES"])
        raw = open(path, "rb").read()
        for block in doc.blocks:
            if block.name.lower() in LAYOUT_BLOCKS:
                continue
            # ezdxf adds the arrow blocks of dimension styles that a drawing
            # names but does not define; those are not in the file.
            if block.name.encode(doc.encoding, errors="surrogateescape") not in raw:
                continue
            counter = scopes.setdefault("BLOCK " + block.name, collections.Counter())
            count(block, counter)
        out = sys.stdout.buffer
        for scope, counter in scopes.items():
            # Names go out in the drawing's own bytes, as the reader keeps them.
            scope = scope.encode(doc.encoding, errors="surrogateescape")
            prefix = name.encode() + b"\t" + scope + b"\t"
            out.write(prefix + b"-\t0\n")  # the scope exists, even when empty
            for kind, n in sorted(counter.items()):
                out.write(prefix + f"{kind}\t{n}\n".encode())
        out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
