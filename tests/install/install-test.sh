#!/usr/bin/env bash
# Installs the build tree into a temporary DESTDIR and runs the installed program from there and
# from a copy moved elsewhere: it must find its soundtrack under share/vorna. Checks the desktop
# entry, AppStream data and manual pages with their validators where those are installed.
# usage: install-test.sh BUILD_DIR
set -euo pipefail

build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >"$work/install.log" || {
    cat "$work/install.log" >&2
    exit 1
}
root="$work/dest/usr"

for file in bin/vorna bin/vorna-packtool share/vorna/vorna.mp3 share/applications/vorna.desktop \
            share/man/man6/vorna.6.gz share/man/man1/vorna-packtool.1.gz share/doc/vorna/README.md \
            share/doc/vorna/copyright share/doc/vorna/changelog.gz \
            share/icons/hicolor/48x48/apps/vorna.png share/icons/hicolor/128x128/apps/vorna.png \
            share/icons/hicolor/256x256/apps/vorna.png bin/vorna-render-farm share/man/man1/vorna-render-farm.1.gz \
            share/vorna/render-farm/chunks.sh share/vorna/render-farm/join.sh share/vorna/render-farm/show-frames.sh \
            share/vorna/render-farm/render-farm.slurm share/vorna/render-farm/render-farm-job.yaml; do
    [[ -f "$root/$file" ]] || fail "not installed: $file"
done
metainfo=("$root"/share/metainfo/*.metainfo.xml)
[[ -f "${metainfo[0]}" ]] || fail "no AppStream file in share/metainfo"

# Icons are PNGs of their nominal size (width and height sit big-endian at bytes 16 and 20).
for size in 48 128 256; do
    dims="$(od -An -tu4 --endian=big -j16 -N8 "$root/share/icons/hicolor/${size}x${size}/apps/vorna.png" | xargs)"
    [[ "$dims" == "$size $size" ]] || fail "icon ${size}x${size} is $dims"
done

version="$("$root/bin/vorna" --version)" || fail "vorna --version failed"
[[ "$version" =~ ^vorna\ [0-9]+\.[0-9]+ ]] || fail "vorna --version printed '$version'"
"$root/bin/vorna-packtool" --help >/dev/null || fail "vorna-packtool --help failed"

# A frame with the music on needs the soundtrack: run from a folder without one, so only the
# install tree's share/vorna can supply it. Then the same from a moved copy of the tree.
run_screenshot() {
    local program="$1" where="$2"
    mkdir -p "$work/run"
    if ! (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
            "$program" --screenshot 1=shot.png --size 64x36 >"$work/run/out.txt" 2>&1); then
        cat "$work/run/out.txt" >&2
        fail "the $where program did not photograph beat 1"
    elif [[ ! -s "$work/run/shot.png" ]]; then
        fail "the $where program wrote no picture"
    fi
    rm -rf "$work/run"
}
run_screenshot "$root/bin/vorna" installed
mv "$work/dest/usr" "$work/moved"
run_screenshot "$work/moved/bin/vorna" moved
mv "$work/moved" "$work/dest/usr"

# The installed render farm, from a folder of its own: it finds the program, its scripts and the
# soundtrack in the install tree. A join that fails keeps the chunks and says where.
if command -v parallel >/dev/null && command -v ffmpeg >/dev/null; then
    mkdir -p "$work/farm"
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    if (cd "$work/farm" && TMPDIR="$work/farm" "$root/bin/vorna-render-farm" --chunks 2 --jobs 2 --fps 10 \
            --size 64x48 --frames 40:45 farm.mp4 >farm.log 2>&1); then
        streams="$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$work/farm/farm.mp4" | sort | xargs)"
        [[ "$streams" == "audio video" ]] || fail "the installed render farm wrote streams '$streams'"
    else
        fail "the installed render farm failed: $(cat "$work/farm/farm.log")"
    fi
    if (cd "$work/farm" && TMPDIR="$work/farm" "$root/bin/vorna-render-farm" --chunks 2 --jobs 2 --fps 10 \
            --size 64x48 --frames 40:45 "$work/no-such-folder/farm.mp4" >failed.log 2>&1); then
        fail "a join into a missing folder succeeded"
    fi
    kept="$(sed -n 's/^render-farm.sh: the join failed; the 2 chunks are kept in //p' "$work/farm/failed.log")"
    if [[ -z "$kept" || ! -s "$kept/chunk-0.mp4" || ! -s "$kept/chunk-1.mp4" ]]; then
        fail "a failed join did not keep its chunks: $(cat "$work/farm/failed.log")"
    fi
else
    echo "skipped: the installed render farm (GNU parallel or FFmpeg is not installed)"
fi

if command -v desktop-file-validate >/dev/null; then
    out="$(desktop-file-validate "$root/share/applications/vorna.desktop" 2>&1)" || fail "desktop-file-validate: $out"
    [[ -z "$out" ]] || fail "desktop-file-validate: $out"
else
    echo "skipped: desktop-file-validate is not installed (Debian package desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "${metainfo[0]}" >"$work/appstream.txt" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/appstream.txt")"
else
    echo "skipped: appstreamcli is not installed (Debian package appstream)"
fi
if command -v man >/dev/null && command -v groff >/dev/null; then
    for page in man6/vorna.6.gz man1/vorna-packtool.1.gz man1/vorna-render-farm.1.gz; do
        warnings="$(MANWIDTH=80 man --warnings -l "$root/share/man/$page" 2>&1 >/dev/null)" ||
            fail "man -l $page failed: $warnings"
        [[ -z "$warnings" ]] || fail "man -l $page warns: $warnings"
    done
    # Every option of --help is documented.
    page="$(MANWIDTH=200 man -l "$root/share/man/man6/vorna.6.gz" 2>/dev/null)"
    for option in $("$root/bin/vorna" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$page" || fail "vorna.6 does not mention $option"
    done
else
    echo "skipped: man or groff is not installed (Debian packages man-db, groff-base)"
fi

[[ $failures -eq 0 ]]
