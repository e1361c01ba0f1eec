#!/usr/bin/env bash
# The installed render farm on a real one-node Slurm cluster: starts munge with a key of its own
# and slurmctld and slurmd on localhost with their own configuration and state folder (all in a
# temporary folder, all stopped at the end), submits the installed array script for a short
# range at a small size, joins the chunks with the installed join.sh and checks the result
# against the same range rendered whole, frame by frame (lossless), with the sound aligned. Then
# one chunk is rendered again alone (--array=1) and must come out the same.
# usage: slurm-test.sh BUILD_DIR TESTS_SCRIPTS_DIR
set -euo pipefail

build="$1"
scripts="$2"
for tool in munged mungekey slurmctld slurmd sbatch squeue ffmpeg ffprobe; do
    if ! command -v "$tool" >/dev/null && [[ ! -x "/usr/sbin/$tool" ]]; then
        echo "skipped: $tool is not installed (Debian packages slurm-wlm, munge, ffmpeg)"
        exit 77
    fi
done
if [[ $EUID -ne 0 ]]; then
    echo "skipped: starting slurmd needs root (it runs jobs as their submitter)"
    exit 77
fi
export PATH="$PATH:/usr/sbin"

work="$(mktemp -d "${TMPDIR:-/tmp}/vorna-slurm.XXXXXX")"
# munged wants its socket's folders open to everyone (it checks the path).
chmod 0755 "$work"
pids=()
# Stops the daemons this test started (SIGTERM, then SIGKILL after ten seconds), then removes
# everything it made.
cleanup() {
    local pid tries
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for tries in $(seq 100); do
        local alive=0
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [[ $alive -eq 0 ]] && break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
started=$(date +%s)

DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >"$work/install.log"
prefix="$work/dest/usr"

# munge with its own key and socket.
mkdir -p "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key"
munged --foreground --key-file="$work/munge/munge.key" --socket="$work/munge/munge.socket" \
    --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" \
    --seed-file="$work/munge/munged.seed" >"$work/munge/out.log" 2>&1 &
pids+=($!)

# Two free ports on localhost for the controller and the node daemon.
read -r ctldPort slurmdPort < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
mkdir -p "$work/state" "$work/spool" "$work/run"
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=vornatest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctldPort
SlurmdPort=$slurmdPort
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/affinity
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=vornanode NodeAddr=127.0.0.1 NodeHostname=$(hostname -s) CPUs=6 RealMemory=6144 State=UNKNOWN
PartitionName=vorna Nodes=vornanode Default=YES MaxTime=INFINITE State=UP
CONF
for tries in $(seq 100); do
    [[ -S "$work/munge/munge.socket" ]] && break
    sleep 0.1
done
[[ -S "$work/munge/munge.socket" ]] || { cat "$work/munge/out.log"; echo "FAIL: munged did not start"; exit 1; }
slurmctld -D -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N vornanode -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
pids+=($!)

logs() {
    local file
    for file in "$work"/munge/munged.log "$work"/slurmctld.log "$work"/slurmd.log "$work"/run/*.log; do
        [[ -f "$file" ]] && { echo "--- $file"; tail -n 20 "$file"; }
    done
}
fail() { echo "FAIL: $*"; logs; exit 1; }

# The node is up once it reports idle.
for tries in $(seq 300); do
    state="$(timeout 10 sinfo -h -n vornanode -o %t 2>/dev/null || true)"
    [[ "$state" == idle ]] && break
    sleep 0.1
done
[[ "$state" == idle ]] || fail "the Slurm node did not come up (state '$state')"
echo "one-node Slurm cluster up after $(( $(date +%s) - started )) s"

# Waits for every task of a job to leave the queue (or fails after two minutes).
waitFor() {
    local job="$1" tries
    for tries in $(seq 1200); do
        [[ -z "$(timeout 10 squeue -h -j "$job" 2>/dev/null)" ]] && return 0
        sleep 0.1
    done
    fail "job $job is still queued or running after two minutes"
}

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Frames 120 to 143 at 30 per second: 4 s to 4.8 s, in three chunks.
settings="ALL,CHUNKS=3,FPS=30,SIZE=64x48,FIRST=120,LAST=143,LOSSLESS=1,VORNA=$prefix/bin/vorna"
job="$(timeout 30 sbatch --parsable --array=0-2 --chdir="$work/run" --export="$settings" \
       "$prefix/share/vorna/render-farm/render-farm.slurm")" || fail "sbatch refused the array script"
waitFor "$job"
for i in 0 1 2; do
    [[ -s "$work/run/chunk-$i.mp4" ]] || fail "task $i wrote no chunk"
    grep -q "chunk $i of 3, frames .*, 2 rasteriser threads" "$work/run/chunk-$i.log" ||
        fail "task $i did not say its chunk and threads"
done

"$prefix/share/vorna/render-farm/join.sh" --soundtrack "$prefix/share/vorna/vorna.mp3" --fps 30 --first 120 \
    "$work/joined.mp4" "$work"/run/chunk-{0,1,2}.mp4 || fail "join.sh failed"
"$prefix/bin/vorna" --render "$work/whole.mp4" --frames 120:143 --fps 30 --size 64x48 --lossless --no-audio \
    >"$work/whole.log" 2>&1 || { cat "$work/whole.log"; fail "the whole render failed"; }

sums() { ffmpeg -nostdin -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#' | awk -F, '{ print $NF }'; }
sums "$work/joined.mp4" >"$work/joined.sums"
sums "$work/whole.mp4" >"$work/whole.sums"
[[ "$(wc -l <"$work/whole.sums")" -eq 24 ]] || fail "the whole render has $(wc -l <"$work/whole.sums") frames, not 24"
cmp -s "$work/joined.sums" "$work/whole.sums" || fail "the frames joined from Slurm's chunks differ from the whole render's"
if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
    "$scripts/sound-lag.py" "$work/joined.mp4" "$prefix/share/vorna/vorna.mp3" 4 0.8 || fail "the joined sound is off"
else
    echo "not checked: the sound's alignment (numpy is missing; Debian package python3-numpy)"
fi

# One chunk again, alone: the same frames as the first time.
sums "$work/run/chunk-1.mp4" >"$work/chunk-1.sums"
rm "$work/run/chunk-1.mp4"
again="$(timeout 30 sbatch --parsable --array=1 --chdir="$work/run" --export="$settings" \
         "$prefix/share/vorna/render-farm/render-farm.slurm")" || fail "sbatch refused --array=1"
waitFor "$again"
[[ -s "$work/run/chunk-1.mp4" ]] || fail "--array=1 wrote no chunk 1"
sums "$work/run/chunk-1.mp4" | cmp -s - "$work/chunk-1.sums" || fail "--array=1 rendered other frames than chunk 1"

echo "24 frames from three Slurm tasks equal the whole render's, chunk 1 alone again too; $(( $(date +%s) - started )) s"
