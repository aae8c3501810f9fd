#!/usr/bin/python3
"""Writes the pairs of a binary DXF file as ASCII DXF, as read by ezdxf's own
binary tagger: an independent reading to check ours against.

usage: binary_as_ascii.py BINARY.dxf OUT.dxf
Numbers are written with repr(), binary chunks in upper-case hex, texts with
the bytes the file holds."""

import sys

from ezdxf.lldxf.tagger import binary_tags_loader
from ezdxf.tools.codepage import toencoding


def encoding_of(data: bytes) -> str:
    # The same choice ezdxf's tagger makes, so that texts go back to their bytes.
    version = "AC1009"
    start = data.find(b"$ACADVER", 22, 1024)
    if start >= 0:
        start += 10
        if data[start] != 65:
            start += 1
        version = data[start:start + 6].decode()
    if version >= "AC1021":
        return "utf8"
    start = data.find(b"$DWGCODEPAGE", 22, 1024)
    if start < 0:
        return "cp1252"
    start += 14
    if data[start] != 65:
        start += 1
    end = data.index(b"\0", start)
    return toencoding(data[start:end].decode())


def main() -> int:
    data = open(sys.argv[1], "rb").read()
    encoding = encoding_of(data)
    out = []
    for tag in binary_tags_loader(data, errors="surrogateescape"):
        value = tag.value
        if isinstance(value, (bytes, bytearray)):
            text = value.hex().upper().encode()
        elif isinstance(value, str):
            text = value.encode(encoding, errors="surrogateescape")
        else:
            text = repr(value).encode()
        out.append(b"%d\n%s\n" % (tag.code, text))
    open(sys.argv[2], "wb").write(b"".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
