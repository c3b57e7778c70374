#!/usr/bin/env python3
"""Writes the font target's hand-made inputs: a one-glyph TrueType font (seed), the same font with
an outline thousands of pixels across at any size, and a BDF bitmap font under a .ttf name (both
inputs that once broke the text layer, kept in the corpus).

usage: make_font_seeds.py <seeds folder> <corpus folder>"""
import struct
import sys


def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def truetype(units_per_em, size):
    """'A' (and only 'A') is a right triangle size x size font units large."""
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, units_per_em,
                       0, 0, 0, 0, size, size, 0, 8, 2, 0, 0)
    hhea = struct.pack(">IhhhHhhhhhh4hhH", 0x00010000, units_per_em, 0, 0, size, 0, 0, size, 1, 0, 0,
                       0, 0, 0, 0, 0, 2)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 2, 3, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    # Format 4: 'A' to glyph 1, then the closing segment.
    segments = [(0x41, 0x41, (1 - 0x41) & 0xFFFF), (0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    sub = struct.pack(">HHH", 4, 16 + 8 * n, 0) + struct.pack(">HHHH", 2 * n, 4, 1, 0)
    sub += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    sub += b"".join(struct.pack(">H", s[0]) for s in segments)
    sub += b"".join(struct.pack(">H", s[2]) for s in segments)
    sub += b"\0\0" * n
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    glyph = struct.pack(">hhhhhHH", 1, 0, 0, size, size, 2, 0) + bytes([1, 1, 1])
    glyph += struct.pack(">hhh", 0, size, -size) + struct.pack(">hhh", 0, 0, size)
    glyph += b"\0" * (len(glyph) % 2)
    glyf = glyph
    loca = struct.pack(">HHH", 0, 0, len(glyph) // 2)
    hmtx = struct.pack(">HhHh", size, 0, size, 0)
    name = struct.pack(">HHH", 0, 0, 6)
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, 0, 0, 0, 0, 0, 0, 0)
    tables = sorted({b"head": head, b"hhea": hhea, b"maxp": maxp, b"cmap": cmap, b"glyf": glyf,
                     b"loca": loca, b"hmtx": hmtx, b"name": name, b"post": post}.items())
    out = struct.pack(">IHHHH", 0x00010000, len(tables), 128, 3, len(tables) * 16 - 128)
    offset = 12 + 16 * len(tables)
    body = b""
    for tag, data in tables:
        out += tag + struct.pack(">III", table_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def bdf():
    rows = "".join("FFFFFFFF\n" for _ in range(16))
    return ("STARTFONT 2.1\nFONT -misc-fuzz-medium-r-normal--16-160-75-75-c-320-iso8859-1\n"
            "SIZE 16 75 75\nFONTBOUNDINGBOX 32 16 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 16\n"
            "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 1000 0\n"
            "DWIDTH 32 0\nBBX 32 16 0 0\nBITMAP\n" + rows + "ENDCHAR\nENDFONT\n").encode()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    seeds, corpus = sys.argv[1], sys.argv[2]
    write(seeds + "/triangle.ttf", truetype(1000, 600))
    write(corpus + "/huge_glyph.ttf", truetype(16, 2600))
    write(corpus + "/bdf_named_ttf.ttf", bdf())
