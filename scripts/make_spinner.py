#!/usr/bin/env python3
"""Draws the splash window's spinner: a GIF89a of 32 x 32 pixels, twelve frames of 100 ms, each
left in place (disposal 1) with colour 0 transparent, looping for ever, and writes it into the
splash layout as the animator's Image.Data (a 32-bit length, then the GIF)."""
import math
import re
import struct
import sys
from pathlib import Path

SIZE, FRAMES, DOTS = 32, 12, 12
HEAD, TAIL = (0x1F, 0x3A, 0x68), (0xC8, 0xDC, 0xF0)


def palette():
    cols = [(0xFF, 0x00, 0xFF)]  # transparent
    for i in range(DOTS):
        t = i / (DOTS - 1)
        cols.append(tuple(round(h + (e - h) * t) for h, e in zip(HEAD, TAIL)))
    while len(cols) < 16:
        cols.append((0x80, 0x80, 0x80))
    return cols


def frame(n):
    px = [0] * (SIZE * SIZE)
    c = (SIZE - 1) / 2
    for j in range(DOTS):
        a = 2 * math.pi * j / DOTS - math.pi / 2
        dx, dy = c + 11 * math.cos(a), c + 11 * math.sin(a)
        shade = 1 + (n - j) % DOTS  # the head is darkest, the tail fades
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - dx) ** 2 + (y - dy) ** 2 <= 2.6 ** 2:
                    px[y * SIZE + x] = shade
    return px


def lzw(px, min_size=4):
    # Literal codes only, with a clear code before the code width would grow.
    clear, eoi, width = 1 << min_size, (1 << min_size) + 1, min_size + 1
    codes = [clear]
    for i, p in enumerate(px):
        if i and i % 12 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(eoi)
    bits = nbits = 0
    out = bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    data = bytearray([min_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        data += bytes([len(chunk)]) + chunk
    return bytes(data + b"\0")


def gif():
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", SIZE, SIZE, 0xF3, 0, 0)  # global table of 16
    for col in palette():
        out += bytes(col)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for n in range(FRAMES):
        out += b"\x21\xF9\x04" + bytes([(1 << 2) | 1]) + struct.pack("<H", 10) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        out += lzw(frame(n))
    return bytes(out + b"\x3B")


def main():
    layout = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / "resources/layouts/TfrmSplashscreen.dfm")
    data = gif()
    blob = (struct.pack("<I", len(data)) + data).hex().upper()
    lines = [blob[i:i + 64] for i in range(0, len(blob), 64)]
    body = "\n".join("        " + l for l in lines) + "}"
    text = layout.read_text()
    start = text.index("Image.Data = {", text.index("object QxGIFAnimator1"))
    end = text.index("}", start)
    text = text[:start] + "Image.Data = {\n" + body + text[end + 1:]
    layout.write_text(text)


if __name__ == "__main__":
    main()
