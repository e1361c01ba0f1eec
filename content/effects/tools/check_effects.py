#!/usr/bin/env python3
"""Compile every pass of the effect sources with glslangValidator, the way the engine's effect
front end sees them: effect-only syntax (texture declarations, sampler_state initialisers,
techniques) removed, POSITION semantics turned into SV_Position, DX9-compatible HLSL."""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

EFFECT_SUFFIXES = ("_fx.cpp", "_fx.obj")


def block_end(text, open_index):
    depth = 0
    for i in range(open_index, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    raise ValueError("unbalanced braces")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def split_effect(text):
    """Returns (plain HLSL, [(technique, pass, vs entry, ps entry)])."""
    text = strip_comments(text)
    passes = []
    out = []
    pos = 0
    for m in re.finditer(r"\btechnique\s+(\w+)[^{]*\{", text):
        if m.start() < pos:
            continue
        end = block_end(text, m.end() - 1)
        body = text[m.end():end - 1]
        for p in re.finditer(r"\bpass\s+(\w+)[^{]*\{", body):
            pbody = body[p.end():block_end(body, p.end() - 1) - 1]
            vs = re.search(r"VertexShader\s*=\s*compile\s+\w+\s+(\w+)\s*\(\s*\)", pbody)
            ps = re.search(r"PixelShader\s*=\s*compile\s+\w+\s+(\w+)\s*\(\s*\)", pbody)
            if not vs or not ps:
                raise ValueError(f"technique {m.group(1)} pass {p.group(1)}: needs VertexShader and PixelShader compiled from argument-less entries")
            passes.append((m.group(1), p.group(1), vs.group(1), ps.group(1)))
        out.append(text[pos:m.start()])
        out.append("\n" * text[m.start():end].count("\n"))
        pos = end
    out.append(text[pos:])
    hlsl = "".join(out)
    hlsl = re.sub(r"\btexture(2D|3D|CUBE)?\s+\w+\s*(<[^>]*>)?\s*;", "", hlsl)
    hlsl = re.sub(r"=\s*sampler_state\s*\{[^}]*\}", "", hlsl)
    hlsl = re.sub(r":\s*POSITION(\d*)\b", ": SV_Position", hlsl)
    return hlsl, passes


def compile_stage(hlsl_path, entry, stage):
    with tempfile.NamedTemporaryFile(suffix=".spv") as spv:
        result = subprocess.run(
            ["glslangValidator", "-D", "-V", "--hlsl-dx9-compatible", "-e", entry, "-S", stage,
             "-o", spv.name, str(hlsl_path)],
            capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


def check_file(path, verbose):
    try:
        hlsl, passes = split_effect(path.read_text())
    except ValueError as e:
        return [f"{path.name}: {e}"]
    errors = []
    if not passes:
        errors.append(f"{path.name}: no technique")
    with tempfile.TemporaryDirectory() as tmp:
        plain = pathlib.Path(tmp) / (path.stem + ".hlsl")
        plain.write_text(hlsl)
        done = set()
        for tech, pas, vs, ps in passes:
            for entry, stage in ((vs, "vert"), (ps, "frag")):
                if (entry, stage) in done:
                    continue
                done.add((entry, stage))
                ok, log = compile_stage(plain, entry, stage)
                if not ok:
                    errors.append(f"{path.name}: {tech}/{pas} {stage} entry {entry} failed:\n{log}")
                elif verbose:
                    print(f"  {tech}/{pas} {stage} {entry}: ok")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("files", nargs="*", help="effect files (default: every effect in the folder above this script)")
    parser.add_argument("-v", "--verbose", action="store_true", help="list every compiled entry")
    args = parser.parse_args()
    files = [pathlib.Path(f) for f in args.files] or sorted(
        p for p in pathlib.Path(__file__).resolve().parent.parent.iterdir() if p.name.endswith(EFFECT_SUFFIXES))
    failures = []
    for path in files:
        print(f"{path.name}", flush=True)
        failures += check_file(path, args.verbose)
    for f in failures:
        print(f)
    print(f"{len(files) - len({f.split(':')[0] for f in failures})} of {len(files)} files compile")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
