#!/bin/sh
# The parameter settings window's tutorial clips: the demo character in its standard poses,
# rendered by viza-render, one caption per pose in the clip's language, with a quiet tone as
# its sound track. Small on purpose: 480 x 270 at 12 frames a second, six seconds. Beside them
# parameter_settings_tutorial.js states each clip's length in milliseconds, so the window can
# name it before anything plays.
#   make_parameter_tutorial.sh <viza-demo-character> <viza-render> <font file> <captions folder> <out folder>
# The captions folder holds jp/ and en/, each with one text file per pose (neutral.txt ...).
set -eu

demo=$1
render=$2
font=$3
captions=$4
out=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$demo" "$work/character" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
"$render" --poses --size 200x200 "$work/character" "$work/poses" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }

poses="neutral head-turned eyes-closed mouth-open"
mkdir -p "$out"
lengths=""
for language in jp en; do
    inputs=""
    graph=""
    n=0
    for pose in $poses; do
        inputs="$inputs -loop 1 -framerate 12 -t 1.5 -i $work/poses/$pose.png"
        graph="$graph color=c=0x303030:s=480x270:r=12:d=1.5[bg$n];"
        graph="$graph [bg$n][$n:v]overlay=(W-w)/2:10:shortest=1,"
        graph="$graph drawtext=fontfile=$font:textfile=$captions/$language/$pose.txt:fontsize=17:fontcolor=0xf2f2f2:x=(w-text_w)/2:y=236[v$n];"
        n=$((n + 1))
    done
    # shellcheck disable=SC2086
    ffmpeg -loglevel error -y $inputs \
        -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=6" \
        -filter_complex "$graph [v0][v1][v2][v3]concat=n=4:v=1:a=0,format=yuv420p[v]; [4:a]volume=0.05[a]" \
        -map "[v]" -map "[a]" -c:v libx264 -preset veryfast -crf 32 -c:a aac -b:a 24k -ac 1 \
        -movflags +faststart "$work/$language.mp4"
    seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/$language.mp4")
    lengths="$lengths \"$language\": $(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }'),"
    mv "$work/$language.mp4" "$out/parameter_settings_tutorial_$language.mp4"
done
printf '.pragma library\n// The tutorial clips made beside this file: their lengths in milliseconds.\nvar durations = {%s }\n' \
    "${lengths%,}" > "$out/parameter_settings_tutorial.js"
