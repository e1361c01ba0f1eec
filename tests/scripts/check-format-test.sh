#!/bin/sh
# scripts/check-format.sh finds a badly formatted C++ line and leaves the HLSL effect sources
# (*_fx.cpp, which are not C++) alone. Runs in a scratch repository with the project's rules.
set -eu
root=${1:?usage: check-format-test.sh PROJECT_DIR}
if ! git clang-format -h > /dev/null 2>&1; then
    echo "git clang-format is not installed: skipped"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-check-format-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/content/effects" "$work/src"
cp "$root/scripts/check-format.sh" "$work/scripts/"
cp "$root/.clang-format" "$work/"
cd "$work"
git init -q
git config user.email test@localhost
git config user.name test
printf 'int f()\n{\n    return 1;\n}\n' > src/f.cpp
printf 'technique T { pass P { ZEnable = false; } }\n' > content/effects/glow_fx.cpp
git add -A
git commit -qm base

# A pass block written the way effect files are, which C++ rules would break over lines.
printf 'technique T { pass P { ZEnable = false; AlphaBlendEnable = true; } }\n' > content/effects/glow_fx.cpp
if ! scripts/check-format.sh HEAD > check.log 2>&1; then
    cat check.log
    echo "FAIL: an edited effect source was checked as C++"
    exit 1
fi
printf 'int f()\n{\n    return   1;\n}\n' > src/f.cpp
if scripts/check-format.sh HEAD > check.log 2>&1; then
    cat check.log
    echo "FAIL: a badly formatted C++ line passed"
    exit 1
fi
echo "check-format.sh checked the C++ and left the effect source alone"
