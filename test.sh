#!/usr/bin/env bash
# Installs what is missing, builds everything with tests and runs all tests headless, the GL tests
# that hold on both backends also on the OpenGL ES 3.0 one.
# usage: test.sh [--sanitize] [ctest options...]
#   --sanitize  builds into build/sanitize with AddressSanitizer (leaks included) and
#               UndefinedBehaviorSanitizer and runs the tests there; any finding fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$root/build/test"
sanitize=0
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_WERROR=ON -DVORNA_TESTS=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
    shift
    build="$root/build/sanitize"
    sanitize=1
    options+=(-DVORNA_SANITIZE=ON)
    # Also in force while building: the generators and test discovery run sanitized programs.
    export ASAN_OPTIONS="detect_leaks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # Thread-local storage is not scanned: under load this toolchain's leak checker reads bogus bounds
    # for the dynamic TLS of libraries the GL stack loads and crashes ("Tracer caught signal 11"). Not
    # scanning it can only add reports, never hide one; the few it adds are suppressed.
    export LSAN_OPTIONS="suppressions=$root/scripts/sanitize/lsan.supp:print_suppressions=0:use_tls=0"
fi

"$root/scripts/install-deps.sh"
# The C++ lines this change touched follow .clang-format (once; the sanitized run skips it).
if [[ $sanitize -eq 0 ]]; then
    "$root/scripts/check-format.sh"
fi
"$root/scripts/build.sh" "$build" "${options[@]}"
# The browser version, for the browser tests of the normal suite; its pack, soundtrack and
# translated effects come from the native build just made.
if [[ $sanitize -eq 0 ]]; then
    "$root/scripts/build-web.sh" "$root/build/test-web" "$build" >/dev/null
fi

# The ES 3.0 backend (the browser's code paths) natively, on an ES context of the same driver: only
# the GL tests that hold on both backends are built (target vorna_es_tests) and run (label "es").
es_build="$root/build/test-es"
if [[ $sanitize -eq 0 ]]; then
    "$root/scripts/build.sh" --target vorna_es_tests "$es_build" "${options[@]}" -DVORNA_GLES=ON
fi

# Tests never need a display: GL runs on SDL's offscreen (EGL) driver, audio on the dummy driver.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd "$build"
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
if [[ $sanitize -eq 0 ]]; then
    echo "The same GL tests on the OpenGL ES 3.0 backend:"
    cd "$es_build"
    ctest --output-on-failure --timeout 900 -j "$(nproc)" -L es "$@"
fi
