#!/usr/bin/env python3
# Writes small DDS files of every kind the reader takes (and two it refuses) as fuzz seeds.
import struct
import sys

folder = sys.argv[1]


def dds(name, width, height, mips, pixel_flags, four_cc, bits, masks, data, caps2=0):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x20000 if mips > 1 else 0)
    header = struct.pack('<7I', 124, flags, height, width, 0, 0, mips) + b'\0' * 44
    header += struct.pack('<8I', 32, pixel_flags, four_cc, bits, *masks)
    header += struct.pack('<5I', 0x1000, caps2, 0, 0, 0)
    with open(f'{folder}/{name}.dds', 'wb') as f:
        f.write(b'DDS ' + header + data)


def cc(text):
    return struct.unpack('<I', text.encode())[0]


argb = (0xFF0000, 0xFF00, 0xFF, 0xFF000000)
dds('argb-mips', 8, 4, 4, 0x41, 0, 32, argb, bytes(range(256))[: 4 * (32 + 8 + 2 + 1)])
dds('xrgb', 4, 4, 1, 0x40, 0, 32, (0xFF, 0xFF00, 0xFF0000, 0), bytes(64))
dds('dxt1', 8, 8, 2, 0x4, cc('DXT1'), 0, (0, 0, 0, 0), bytes(range(40)))
dds('dxt5', 4, 4, 1, 0x4, cc('DXT5'), 0, (0, 0, 0, 0), bytes(range(16)))
dds('dxt3-odd', 5, 3, 1, 0x4, cc('DXT3'), 0, (0, 0, 0, 0), bytes(range(32)))
dds('cube', 4, 4, 1, 0x40, 0, 32, argb, bytes(64 * 6), caps2=0x200)
