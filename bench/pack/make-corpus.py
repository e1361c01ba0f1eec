#!/usr/bin/env python3
"""Writes a deterministic corpus of about 50 MB of the kinds of data a show's pack holds:
effect source text, 16-bit PCM audio, raw RGBA images and text meshes. Nothing is downloaded."""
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


jobs = []
for i in range(6):
    jobs.append(("fx%02d_fx.cpp" % i, lambda p, i=i: text_file(p, 2_500_000)))
for i in range(4):
    jobs.append(("music%02d.raw" % i, lambda p: pcm_file(p, 950_000)))
for i in range(5):
    jobs.append(("texture%02d.rgba" % i, lambda p: image_file(p, 768, 768)))
for i in range(4):
    jobs.append(("mesh%02d.x" % i, lambda p: mesh_file(p, 45_000)))

for n, (name, make) in enumerate(jobs, 1):
    path = os.path.join(out, name)
    make(path)
    print("make-corpus: [%d/%d] %s %d bytes" % (n, len(jobs), name, os.path.getsize(path)), file=sys.stderr)
