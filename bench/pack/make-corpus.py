#!/usr/bin/env python3
"""Writes a deterministic corpus of about 80 MB of the kinds of data a show's pack holds, and a
program beside it: effect source text, 16-bit PCM audio, raw RGBA images, text meshes, float
vertex data and a 20 MB machine-code-like binary. Nothing is downloaded."""
import array
import math
import os
import random
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rng = random.Random(1234)

WORDS = ("float4 float3 float2 sampler2D tex2D return mul normalize saturate dot cross lerp pow "
         "struct VS_OUTPUT PS_INPUT POSITION TEXCOORD0 COLOR0 NORMAL technique pass VertexShader "
         "PixelShader compile vs_3_0 ps_3_0 fTime WorldViewProj uniform const static { } ( ) ; , "
         "+ - * / = 0.5 1.0 2.0 0.25 pos uv col light eye reflect refract bloom noise").split()


def text_file(path, size):
    lines = []
    total = 0
    while total < size:
        n = rng.randint(3, 14)
        line = "    " * rng.randint(0, 3) + " ".join(rng.choice(WORDS) for _ in range(n))
        if rng.random() < 0.1:
            line += " // %s %d" % (rng.choice(WORDS), rng.randint(0, 99999))
        lines.append(line)
        total += len(line) + 1
    with open(path, "w") as f:
        f.write("\n".join(lines)[:size])


def pcm_file(path, frames):
    samples = array.array("h")
    f1, f2, f3 = rng.uniform(0.01, 0.05), rng.uniform(0.05, 0.2), rng.uniform(0.001, 0.004)
    noise = [rng.randint(-200, 200) for _ in range(4096)]
    for i in range(frames):
        env = 0.6 + 0.4 * math.sin(i * f3)
        left = env * (9000 * math.sin(i * f1) + 3000 * math.sin(i * f2)) + noise[i & 4095]
        right = env * (8000 * math.sin(i * f1 * 1.01 + 1.0) + 2500 * math.sin(i * f2 * 0.99)) + noise[(i * 7) & 4095]
        samples.append(int(left))
        samples.append(int(right))
    with open(path, "wb") as f:
        samples.tofile(f)


def image_file(path, width, height):
    data = bytearray()
    cx, cy = rng.uniform(0, width), rng.uniform(0, height)
    for y in range(height):
        row = bytearray(width * 4)
        for x in range(width):
            d = math.hypot(x - cx, y - cy)
            row[4 * x] = int(128 + 120 * math.sin(d * 0.05)) & 0xFF
            row[4 * x + 1] = (x * 255 // width + rng.randint(0, 3)) & 0xFF
            row[4 * x + 2] = (y * 255 // height) & 0xFF
            row[4 * x + 3] = 255 if d < width / 2 else 128
        data += row
    with open(path, "wb") as f:
        f.write(data)


def mesh_file(path, vertices):
    lines = ["xof 0303txt 0032", "Mesh {", "  %d;" % vertices]
    for i in range(vertices):
        a, b = i * 0.01, i * 0.037
        lines.append("  %.6f;%.6f;%.6f;," % (math.cos(a) * (2 + math.sin(b)), math.sin(a) * (2 + math.sin(b)), math.cos(b)))
    lines.append("  %d;" % (vertices - 2))
    for i in range(vertices - 2):
        lines.append("  3;%d,%d,%d;," % (i, i + 1, i + 2))
    lines.append("}")
    with open(path, "w") as f:
        f.write("\n".join(lines))


def binary_file(path, size):
    """Code-like bytes: functions built from a small instruction vocabulary with random operands,
    many of them repeated as real programs repeat idioms, then pointer tables, a string table and
    zero padding, in the proportions of a linked executable."""
    opcodes = [bytes.fromhex(h) for h in (
        "55", "5d", "c3", "4889e5", "4883ec", "4883c4", "488b45", "488945", "8b45", "8945", "e8", "e9",
        "0f84", "0f85", "74", "75", "eb", "31c0", "4831c0", "48c7c0", "b8", "ff15", "488d05", "488d3d",
        "f30f1045", "f30f1145", "f30f59", "f30f58", "0f1f4000", "0f1f440000", "90", "4c8b", "4d89")]
    weights = [3, 3, 3, 2, 2, 2, 9, 9, 7, 7, 6, 2, 3, 3, 4, 4, 3, 3, 1, 2, 2, 2, 3, 3, 2, 2, 1, 1, 1, 1, 1, 2, 2]
    operand = {b"\xe8": 4, b"\xe9": 4, b"\x0f\x84": 4, b"\x0f\x85": 4, b"\xb8": 4, b"\x48\xc7\xc0": 4,
               b"\xff\x15": 4, b"\x48\x8d\x05": 4, b"\x48\x8d\x3d": 4, b"\x48\x83\xec": 1,
               b"\x48\x83\xc4": 1, b"\x48\x8b\x45": 1, b"\x48\x89\x45": 1, b"\x8b\x45": 1, b"\x89\x45": 1,
               b"\x74": 1, b"\x75": 1, b"\xeb": 1, b"\xf3\x0f\x10\x45": 1, b"\xf3\x0f\x11\x45": 1,
               b"\x4c\x8b": 1, b"\x4d\x89": 1, b"\xf3\x0f\x59": 1, b"\xf3\x0f\x58": 1}
    code_size = size * 6 // 10
    functions = []
    for _ in range(400):
        body = bytearray(b"\x55\x48\x89\xe5")
        for op in rng.choices(opcodes, weights, k=rng.randint(8, 120)):
            body += op
            n = operand.get(op, 0)
            if n == 1:
                body.append(rng.choice((0x08, 0x10, 0xf8, 0xf0, 0xe8, 0x18, rng.randint(0, 255))))
            elif n == 4:
                body += rng.randint(-0x40000, 0x40000).to_bytes(4, "little", signed=True)
        body += b"\x5d\xc3"
        functions.append(body)
    data = bytearray()
    while len(data) < code_size:
        body = bytearray(rng.choice(functions))
        # Calls and loads move with the code: rewrite a few operands so copies are near, not exact.
        for _ in range(rng.randint(0, 4)):
            at = rng.randrange(len(body))
            body[at] = rng.randint(0, 255)
        data += body
        data += b"\xcc" * (-len(data) % 16)
    base = 0x401000
    while len(data) < size * 8 // 10:
        for _ in range(rng.randint(16, 512)):
            base += rng.choice((16, 32, 48, 64, 96, 128, rng.randint(1, 4096)))
            data += base.to_bytes(8, "little")
        data += bytes(rng.choice((8, 64, 512, 4096)))
    while len(data) < size:
        name = "_".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4)))
        data += ("_Z%d%s" % (len(name), name)).encode() + b"\0"
    with open(path, "wb") as f:
        f.write(data[:size])


def float_file(path, rows):
    """Interleaved float32 vertices of a rippled surface: position, normal, texture coordinate."""
    values = array.array("f")
    width = 512
    for i in range(rows):
        u, v = (i % width) / width, (i // width) / (rows / width)
        h = 0.3 * math.sin(u * 17.0) * math.cos(v * 11.0) + 0.05 * rng.random()
        values.extend((u * 100.0 - 50.0, h * 10.0, v * 100.0 - 50.0,
                       -math.cos(u * 17.0) * 0.3, 1.0, math.sin(v * 11.0) * 0.3, u, v))
    with open(path, "wb") as f:
        values.tofile(f)


jobs = []
for i in range(6):
    jobs.append(("fx%02d_fx.cpp" % i, lambda p, i=i: text_file(p, 2_500_000)))
for i in range(4):
    jobs.append(("music%02d.raw" % i, lambda p: pcm_file(p, 950_000)))
for i in range(5):
    jobs.append(("texture%02d.rgba" % i, lambda p: image_file(p, 768, 768)))
for i in range(4):
    jobs.append(("mesh%02d.x" % i, lambda p: mesh_file(p, 45_000)))
for i in range(2):
    jobs.append(("vertices%02d.f32" % i, lambda p: float_file(p, 130_000)))
jobs.append(("program.bin", lambda p: binary_file(p, 20_000_000)))

for n, (name, make) in enumerate(jobs, 1):
    path = os.path.join(out, name)
    make(path)
    print("make-corpus: [%d/%d] %s %d bytes" % (n, len(jobs), name, os.path.getsize(path)), file=sys.stderr)
