#!/usr/bin/env python3
"""Prints the advance widths of the printable ASCII characters of TrueType fonts.

Usage: font_widths.py FONT.ttf...

Reads the fonts' head, hhea, cmap (format 4) and hmtx tables and prints, per
font, units per em, ascender, descender and the 95 advance widths of the
characters 32 to 126, as export/textmetrics.cpp holds them for Liberation Sans
(Debian's fonts-liberation, /usr/share/fonts/truetype/liberation/).
"""
import struct
import sys


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode()] = (offset, length)
    return out


def glyph_of(data, cmap_offset, code):
    n = struct.unpack(">H", data[cmap_offset + 2:cmap_offset + 4])[0]
    for i in range(n):
        pid, eid, off = struct.unpack(">HHI", data[cmap_offset + 4 + 8 * i:cmap_offset + 12 + 8 * i])
        sub = cmap_offset + off
        if struct.unpack(">H", data[sub:sub + 2])[0] != 4 or (pid, eid) not in ((3, 1), (0, 3)):
            continue
        segs = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
        ends = struct.unpack(">%dH" % segs, data[sub + 14:sub + 14 + 2 * segs])
        base = sub + 16 + 2 * segs
        starts = struct.unpack(">%dH" % segs, data[base:base + 2 * segs])
        deltas = struct.unpack(">%dh" % segs, data[base + 2 * segs:base + 4 * segs])
        ro_at = base + 4 * segs
        ranges = struct.unpack(">%dH" % segs, data[ro_at:ro_at + 2 * segs])
        for k in range(segs):
            if starts[k] <= code <= ends[k]:
                if ranges[k] == 0:
                    return (code + deltas[k]) & 0xFFFF
                at = ro_at + 2 * k + ranges[k] + 2 * (code - starts[k])
                g = struct.unpack(">H", data[at:at + 2])[0]
                return (g + deltas[k]) & 0xFFFF if g else 0
    return 0


def main():
    for path in sys.argv[1:]:
        data = open(path, "rb").read()
        t = tables(data)
        head = t["head"][0]
        upem = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = t["hhea"][0]
        ascender, descender = struct.unpack(">hh", data[hhea + 4:hhea + 8])
        metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = t["hmtx"][0]

        def advance(g):
            g = min(g, metrics - 1)
            return struct.unpack(">H", data[hmtx + 4 * g:hmtx + 4 * g + 2])[0]

        widths = [advance(glyph_of(data, t["cmap"][0], c)) for c in range(32, 127)]
        print(path, upem, ascender, descender)
        print(", ".join(str(w) for w in widths))


main()
