#!/usr/bin/env bash
# Side by side with the peers, from one run: COLLADA and .x conversion by WQ5ConvertObject against
# `assimp info` on the same file, decoding an object file into drawable engine objects against
# `draco_decoder` on the same mesh's Draco file, and a 1024 x 768 PNG of the regular mesh by
# wq5render (from its .z3q) against `f3d` (from its .ply, under xvfb-run). Installs the peers
# itself (they are no product dependency), builds the release programs, generates a regular and an
# irregular 1 M-triangle sphere, exports them with assimp and prints wall time, CPU time (user and
# system, all threads) and peak memory of each step. A 50 000-triangle sphere is decoded the same
# way, twenty times a side (its times are per run). Spheres of 250 000, 4 000 000 and 8 000 000 triangles are converted from COLLADA only, for
# the peak memory against the triangle count (with the regular 1 M one), ours and assimp's
# (SIZES="regular irregular small quarter large huge" by default; leave out large and huge to save
# their minutes and disk). The renderer's rows come from bench_d3d9_draw's RendererRatios: the
# Direct3D 9 layer's draw, RenderScene (one texture, two lights) and the same state drawn by hand in
# OpenGL, each as a share of the rate of the cheapest OpenGL program in the same process.
#   tools/bench_peers.sh [work folder]   (default build/peers)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=${1:-$root/build/peers}
jobs=${JOBS:-8}

need=()
for p in assimp-utils draco linux-perf time f3d xvfb xauth; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "bench-peers: installing ${need[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target WQ5ConvertObject load_object_file wq5render bench_player_frame \
    bench_d3d9_draw >/dev/null
bin=$root/build/bench
convert=$(find "$bin/cli/WQ5ConvertObject" -maxdepth 1 -type f -name WQ5ConvertObject)
load=$(find "$bin/bench" -maxdepth 1 -type f -name load_object_file)
render=$(find "$bin/tools/wq5render" -maxdepth 1 -type f -name wq5render)

mkdir -p "$work"
cd "$work"
# measure NAME command...: wall seconds, CPU seconds (user and system) and peak resident MB of the
# command into $NAME_s, $NAME_cpu, $NAME_mb (and $NAME_kb).
measure() {
  local name=$1; shift
  /usr/bin/time -f '%e %U %S %M' -o "$name.time" "$@" >"$name.out" 2>&1 || {
    echo "bench-peers: '$*' failed:"; cat "$name.out"; exit 1; }
  read -r s user system kb <"$name.time"
  printf -v "${name}_s" '%s' "$s"
  printf -v "${name}_cpu" '%s' "$(awk -v u="$user" -v y="$system" 'BEGIN { printf "%.2f", u + y }')"
  printf -v "${name}_kb" '%s' "$kb"
  printf -v "${name}_mb" '%s' "$(awk -v k="$kb" 'BEGIN { printf "%.0f", k / 1024 }')"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0) printf "%.2f", b / a; else print "-" }'; }
# measure_runs NAME RUNS command...: as measure, for RUNS runs of the command one after another in
# one shell: wall and CPU seconds per run (time prints hundredths, too coarse for one run of a
# small decode), the peak of the largest run. NAME.out holds every run's output.
measure_runs() {
  local name=$1 runs=$2; shift 2
  measure "$name" sh -c 'runs=$1; shift; for i in $(seq "$runs"); do "$@" || exit 1; done' sh "$runs" "$@"
  local wall="${name}_s" cpu="${name}_cpu"
  printf -v "${name}_s" '%s' "$(awk -v v="${!wall}" -v n="$runs" 'BEGIN { printf "%.4f", v / n }')"
  printf -v "${name}_cpu" '%s' "$(awk -v v="${!cpu}" -v n="$runs" 'BEGIN { printf "%.4f", v / n }')"
}
# median: the middle of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

rows=()
sizes=()
row() { rows+=("$(printf '%-40s %8s %8s %8s | %8s %8s %8s' "$@")"); }

perTriangle=()
# addPerTriangle MESH TRIANGLES: the peak of the last .dae conversion and of assimp per triangle.
addPerTriangle() {
  perTriangle+=("$(awk -v m="$1" -v t="$2" -v a="$ours_dae_kb" -v b="$peer_dae_kb" 'BEGIN {
    printf "%9d %-10s triangles %9d  ours %6.0f MB %5.0f B/triangle  assimp %6.0f MB %5.0f B/triangle  ours/assimp %.2f",
      t, m, t, a / 1024, a * 1024 / t, b / 1024, b * 1024 / t, a / b }')")
}
for mesh in ${SIZES:-regular irregular small quarter large huge}; do
  rings=500; segments=1000
  [ $mesh = small ] && { rings=125; segments=200; }
  [ $mesh = quarter ] && { rings=250; segments=500; }
  [ $mesh = large ] && { rings=1000; segments=2000; }
  [ $mesh = huge ] && { rings=1000; segments=4000; }
  triangles=$((2 * rings * segments))
  flag="--rings $rings --segments $segments"; [ $mesh = irregular ] && flag="$flag --irregular"
  python3 "$here/bench_peers_mesh.py" "$mesh.ply" $flag
  assimp export "$mesh.ply" "$mesh.dae" >/dev/null
  rm -f "$mesh.drc" "$mesh.z3q" "x/$mesh.z3q"
  if [ $mesh = quarter ] || [ $mesh = large ] || [ $mesh = huge ]; then
    # Memory of a conversion only: bytes per triangle at peak, ours and assimp's.
    measure ours_dae "$convert" "$mesh.dae" /S:30
    measure peer_dae assimp info "$mesh.dae"
    row "$mesh .dae -> .z3q / assimp info" "$ours_dae_s" "$peer_dae_s" "$(ratio "$ours_dae_s" "$peer_dae_s")" \
        "$ours_dae_mb" "$peer_dae_mb" "$(ratio "$peer_dae_mb" "$ours_dae_mb")"
    addPerTriangle $mesh $triangles
    rm -f "$mesh.ply" "$mesh.dae" "$mesh.z3q"
    continue
  fi
  draco_encoder -i "$mesh.ply" -o "$mesh.drc" -qp 14 -qt 12 -qn 10 >/dev/null

  measure ours_dae "$convert" "$mesh.dae" /S:30
  measure peer_dae assimp info "$mesh.dae"
  row "$mesh .dae -> .z3q / assimp info" "$ours_dae_s" "$peer_dae_s" "$(ratio "$ours_dae_s" "$peer_dae_s")" \
      "$ours_dae_mb" "$peer_dae_mb" "$(ratio "$peer_dae_mb" "$ours_dae_mb")"
  [ $mesh = regular ] && addPerTriangle $mesh $triangles
  mkdir -p x && assimp export "$mesh.ply" "x/$mesh.x" >/dev/null
  measure ours_x "$convert" "x/$mesh.x" /S:30
  measure peer_x assimp info "x/$mesh.x"
  row "$mesh .x -> .z3q / assimp info" "$ours_x_s" "$peer_x_s" "$(ratio "$ours_x_s" "$peer_x_s")" \
      "$ours_x_mb" "$peer_x_mb" "$(ratio "$peer_x_mb" "$ours_x_mb")"

  # The small decode takes tens of milliseconds: 20 runs a side, CPU and wall time per run.
  runs=1; [ $mesh = small ] && runs=20
  measure_runs ours_load $runs "$load" "$mesh.z3q"
  measure_runs peer_load $runs draco_decoder -i "$mesh.drc" -o "$mesh.decoded.ply"
  row "$mesh decode process / draco_decoder" "$ours_load_s" "$peer_load_s" "$(ratio "$ours_load_s" "$peer_load_s")" \
      "$ours_load_mb" "$peer_load_mb" "$(ratio "$peer_load_mb" "$ours_load_mb")"
  row "$mesh decode CPU s / draco_decoder" "$ours_load_cpu" "$peer_load_cpu" \
      "$(ratio "$ours_load_cpu" "$peer_load_cpu")" "" "" ""
  ours_decode=$(awk '/^decode_s/ { print $2 }' ours_load.out | median)
  peer_decode=$(sed -n 's/.*(\([0-9]*\) ms to decode).*/\1/p' peer_load.out | awk '{ print $1 / 1000 }' | median)
  row "$mesh decode only / draco decode" "$ours_decode" "${peer_decode:--}" "$(ratio "$ours_decode" "${peer_decode:-0}")" "" "" ""
  tris=$(awk '/^decode_s/ { t = $4 } END { print t }' ours_load.out)
  sizes+=("$(printf '%-10s triangles %s  .z3q %s bytes  .drc %s bytes  z3q/drc %s' "$mesh" "$tris" \
      "$(stat -c %s "$mesh.z3q")" "$(stat -c %s "$mesh.drc")" \
      "$(awk -v a="$(stat -c %s "$mesh.z3q")" -v b="$(stat -c %s "$mesh.drc")" 'BEGIN { printf "%.2f", a / b }')")")
  if [ $mesh = regular ]; then
    rm -f ours_render.png peer_render.png
    measure ours_render "$render" "$mesh.z3q" ours_render.png --size 1024x768
    measure peer_render xvfb-run -a f3d --output peer_render.png --resolution 1024,768 "$mesh.ply"
    [ -s ours_render.png ] && [ -s peer_render.png ] || { echo "bench-peers: a render wrote no picture"; exit 1; }
    row "$mesh 1024x768 PNG wq5render / f3d" "$ours_render_s" "$peer_render_s" \
        "$(ratio "$ours_render_s" "$peer_render_s")" "$ours_render_mb" "$peer_render_mb" \
        "$(ratio "$peer_render_mb" "$ours_render_mb")"
  fi
  rm -f "$mesh.decoded.ply"
done

# Loading a 480 000-triangle object into the viewer control (bench_player_frame's
# LoadControlWithObject/0, median of five) against the 20 ms it should take, and the CPU time of
# all the process's threads that a load takes.
frame=$(find "$bin/bench" -maxdepth 1 -type f -name bench_player_frame)
"$frame" --benchmark_filter='LoadControlWithObject/0/' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv >control_load.csv 2>/dev/null ||
  { echo "bench-peers: the control load benchmark failed"; exit 1; }
control_s=$(awk -F, '/_median/ { printf "%.3f", $3 / 1000 }' control_load.csv)
control_cpu=$(awk -F, '/_median/ { printf "%.3f", $4 / 1000 }' control_load.csv)
row "480 k triangles into the control / aim" "$control_s" 0.020 "$(ratio "$control_s" 0.020)" "" "" ""
row "480 k triangles into the control CPU s" "$control_cpu" "" "" "" "" ""

# The renderer against the in-process OpenGL ceiling (bench_d3d9_draw's RendererRatios: each block
# of frames between two blocks of the ceiling, medians over 40 rounds): frame seconds of ours and
# of the ceiling, and our share of the ceiling's rate.
draw=$(find "$bin/bench" -maxdepth 1 -type f -name bench_d3d9_draw)
"$draw" --benchmark_filter='RendererRatios' --benchmark_format=csv >renderer.csv 2>/dev/null ||
  { echo "bench-peers: the renderer benchmark failed"; exit 1; }
while IFS=$'\t' read -r name share seconds; do
  row "$name" "$seconds" "$(awk -v s="$seconds" -v r="$share" 'BEGIN { printf "%.4f", s * r }')" "$share" "" "" ""
done < <(python3 - renderer.csv <<'PY'
import csv, sys
row = next(csv.DictReader(open(sys.argv[1])))
ceiling = 1 / float(row["ceiling fps"])
for key, name in (("D3d9Draw", "D3D9 layer draw / GL ceiling"),
                  ("RenderScene", "RenderScene tex+2 lights / GL ceiling"),
                  ("TexturedCeiling", "same state by hand GL / GL ceiling"),
                  ("TextureOnlyCeiling", "  its texture alone GL / GL ceiling"),
                  ("TwoLightsCeiling", "  its two lights alone GL / GL ceiling"),
                  ("D3d9Textured", "same state by hand D3D9 / GL ceiling"),
                  ("D3d9Sections", "  in the model's sections / GL ceiling")):
    share = float(row[key + "/ceiling"])
    print(name, "%.2f" % share, "%.4f" % (ceiling / share), sep="\t")
PY
)
renderer_note="renderer: medians of 40 rounds; RenderScene's share moves by $(python3 -c "import csv; r = next(csv.DictReader(open('renderer.csv'))); print('%.0f' % (100 * float(r['RenderScene/ceiling spread'])))") % between rounds (interquartile); RenderScene / same state by hand GL, round by round: $(python3 -c "import csv; r = next(csv.DictReader(open('renderer.csv'))); print('%.2f (spread %.0f %%)' % (float(r['RenderScene/TexturedCeiling']), 100 * float(r['RenderScene/TexturedCeiling spread'])))")"

echo
printf '%-40s %8s %8s %8s | %8s %8s %8s\n' "step (ours / peer)" "ours s" "peer s" "faster" "ours MB" "peer MB" "mem/peer"
for r in "${rows[@]}"; do echo "$r"; done
echo "$renderer_note"
echo
for s in "${sizes[@]}"; do echo "$s"; done
if [ ${#perTriangle[@]} -gt 0 ]; then
  echo "peak resident memory of .dae -> .z3q against the triangle count (assimp info beside it):"
  printf '%s\n' "${perTriangle[@]}" | sort -n | cut -c11-
fi
echo "positions: Draco 14 bits per axis over the whole box (-qp 14); .z3q 12 bits per axis over the box of the subsets that share vertices, here the whole mesh (encoder default)"
echo "load average: $(cut -d" " -f1-3 /proc/loadavg) on $(nproc) cores"
