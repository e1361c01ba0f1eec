#!/bin/sh
# One chunk of the show per task of a Slurm job array. Submit from a folder every node can see
# (the chunks are written there), then join once every task has finished:
#
#   jobid=$(sbatch --parsable --array=0-15 --export=ALL,VORNA=/opt/vorna/bin/vorna,FPS=60 \
#           scripts/render-farm/render-farm.slurm)
#   sbatch --dependency=afterok:$jobid --wrap \
#       "scripts/render-farm/join.sh --soundtrack /opt/vorna/bin/vorna.mp3 --fps 60 --first 0 \
#        show.mp4 \$(for i in \$(seq 0 15); do echo chunk-\$i.mp4; done)"
#
# The array's size is the number of chunks. Environment: VORNA (the program), FPS (default 60),
# SIZE (default 1280x720), FIRST and LAST (the frames to render; default the whole show),
# LOSSLESS=1 for lossless chunks, FARM (this folder; default scripts/render-farm under the
# submitting folder).
#SBATCH --job-name=vorna-render
#SBATCH --cpus-per-task=2
#SBATCH --mem=1G
#SBATCH --output=chunk-%a.log
set -eu
# Slurm runs a copy of this file, so the scripts beside it are found through FARM.
here=${FARM:-${SLURM_SUBMIT_DIR:?submit with sbatch}/scripts/render-farm}
fps=${FPS:-60}
first=${FIRST:-0}
last=${LAST:-$(($("$here/show-frames.sh" "$fps") - 1))}
range=$("$here/chunks.sh" "$first" $((last - first + 1)) "${SLURM_ARRAY_TASK_COUNT:?run as a job array}" \
        "${SLURM_ARRAY_TASK_ID:?run as a job array}")
exec "${VORNA:?set VORNA to the vorna program}" --render "chunk-$SLURM_ARRAY_TASK_ID.mp4" --frames "$range" \
    --fps "$fps" --size "${SIZE:-1280x720}" --no-audio ${LOSSLESS:+--lossless}
