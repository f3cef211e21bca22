#!/usr/bin/env python3
"""Converts a 32-bit ZPixmap XWD capture (what `xwd -id WINDOW` writes) to an RGB PNG, and
prints how many different colours it holds, so that a blank window is told from a drawn one."""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
header_size, width, height = header[0], header[4], header[5]
bits_per_pixel, bytes_per_line, colours = header[11], header[12], header[19]
if bits_per_pixel != 32:
    sys.exit("xwd_png.py: expected 32 bits per pixel")
start = header_size + 12 * colours
rows, seen = [], set()
for y in range(height):
    line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
    row = bytearray(b"\0")
    for x in range(width):
        blue, green, red = line[4 * x], line[4 * x + 1], line[4 * x + 2]
        row += bytes((red, green, blue))
        seen.add((red, green, blue))
    rows.append(bytes(row))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


with open(sys.argv[2], "wb") as png:
    png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
              chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))
print(width, height, len(seen))
