#!/bin/sh
# One chunk of the show per task of a Slurm job array: task I renders chunk I of CHUNKS. Submit
# from a folder every node can see (the chunks are written there), then join once every task
# has finished:
#
#   farm=/usr/share/vorna/render-farm
#   jobid=$(sbatch --parsable --array=0-15 --export=ALL,CHUNKS=16,FPS=60,SIZE=1920x1080 \
#           "$farm/render-farm.slurm")
#   sbatch --dependency=afterok:$jobid --wrap "$farm/join.sh --soundtrack /usr/share/vorna/vorna.mp3 \
#       --fps 60 --first 0 show.mp4 $(seq -f chunk-%g.mp4 0 15)"
#
# The chunk count is a setting of its own, so one failed chunk is rendered again alone with
# the same CHUNKS and --array=3 (or --array=1,3 for two). Environment: CHUNKS (required), VORNA
# (the program; default the vorna on PATH, else /usr/games/vorna), FPS (default 60), SIZE
# (default 1280x720), FIRST and LAST (the frames to render; default the whole show), LOSSLESS=1
# for lossless chunks, FARM (these scripts; default share/vorna/render-farm beside the program).
#
# What the cluster needs: each task asks for 2 cores and 2 GiB. A 1920x1080 chunk of the finale
# peaks at about 1.1 GB with Mesa's llvmpipe (as much with 2 rasteriser threads as with 15), so
# --mem=2G fits any chunk; with memory enforced (SelectTypeParameters=CR_Core_Memory) every
# node needs RealMemory set in slurm.conf at or above 2048 per task it runs at once. llvmpipe
# starts one rasteriser thread per core it sees unless told otherwise, so this script sets
# LP_NUM_THREADS to the task's SLURM_CPUS_PER_TASK; binding tasks to their cores
# (TaskPlugin=task/affinity or task/cgroup) keeps tasks on one node from sharing cores.
#SBATCH --job-name=vorna-render
#SBATCH --cpus-per-task=2
#SBATCH --mem=2G
#SBATCH --output=chunk-%a.log
set -eu
chunks=${CHUNKS:?set CHUNKS to the number of chunks, e.g. --export=ALL,CHUNKS=16}
index=${SLURM_ARRAY_TASK_ID:?run as a job array (sbatch --array=0-N)}
program=${VORNA:-$(command -v vorna || echo /usr/games/vorna)}
# Slurm runs a copy of this file, so the scripts beside it are found from the program.
farm=${FARM:-$(dirname "$(realpath "$program")")/../share/vorna/render-farm}
fps=${FPS:-60}
first=${FIRST:-0}
last=${LAST:-$(($("$farm/show-frames.sh" "$fps") - 1))}
range=$("$farm/chunks.sh" "$first" $((last - first + 1)) "$chunks" "$index")
export LP_NUM_THREADS="${SLURM_CPUS_PER_TASK:-2}"
echo "vorna-render: chunk $index of $chunks, frames $range, $LP_NUM_THREADS rasteriser threads" >&2
exec "$program" --render "chunk-$index.mp4" --frames "$range" --fps "$fps" --size "${SIZE:-1280x720}" --no-audio \
    ${LOSSLESS:+--lossless}
