#!/bin/sh
# scripts/build.sh configures a folder again whenever its options change: a changed -D value takes
# effect, a dropped one returns to its default, unchanged options only build, and a configure
# wrapper (emcmake for the browser) is part of what is compared. Runs on a two-line project.
set -eu
scripts=${1:?usage: build-script-test.sh SCRIPTS_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-build-script-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$scripts/build.sh" "$work/scripts/"
cat > "$work/CMakeLists.txt" << 'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(probe NONE)
set(FLAVOUR "plain" CACHE STRING "")
file(APPEND ${CMAKE_BINARY_DIR}/configured.log "${FLAVOUR}\n")
CMAKE
cat > "$work/wrapper" << 'WRAP'
#!/bin/sh
echo wrapped >> "$WRAPPER_LOG"
exec "$@"
WRAP
chmod +x "$work/wrapper"
export WRAPPER_LOG="$work/wrapper.log"
out="$work/out"
build() { "$work/scripts/build.sh" "$@" > /dev/null 2>&1 || { echo "FAIL: build.sh $* failed"; exit 1; }; }
expect_log() {
    got=$(tr '\n' ' ' < "$out/configured.log")
    if [ "$got" != "$1" ]; then
        echo "FAIL after $2: configured as '$got', expected '$1'"
        exit 1
    fi
}

build "$out" -DFLAVOUR=salt
expect_log "salt " "the first build"
build "$out" -DFLAVOUR=salt
expect_log "salt " "a build with the same options (nothing to configure)"
build "$out" -DFLAVOUR=pepper
expect_log "salt pepper " "a changed option"
build "$out"
expect_log "salt pepper plain " "a dropped option (back to its default)"
build --with "$work/wrapper" "$out"
expect_log "salt pepper plain plain " "a new configure wrapper"
build --with "$work/wrapper" "$out"
expect_log "salt pepper plain plain " "the same wrapper again"
if [ "$(wc -l < "$WRAPPER_LOG")" -ne 1 ]; then
    echo "FAIL: the wrapper ran $(wc -l < "$WRAPPER_LOG") times, expected once"
    exit 1
fi
echo "build.sh reconfigured exactly when its options changed"
