#!/usr/bin/env bash
# murex-report's reading and writing side by side with an earlier build: the
# 300 generated call graphs (murex -d 1 -b 5) and Mutagenicity (beam 5,
# frequency 0.1, -d 0 -s 1; labels as numbers, so Graphviz draws them, and
# with the readme's element names, so RDKit does), each report written over
# the previous one in the same folder (the old report is replaced, as a user
# rerunning it sees), with drawings left out (--dot names no program) and
# with them (Graphviz's dot on PATH), on every core and with -j 1. The two
# builds alternate; medians of wall, user and system seconds, and the ratio
# of processor time (user + system) new/old and new/murex.
#
#   bash bench/report_writing.sh OLD_BUILD [NEW_BUILD] [--repeat 5]
#
# Scratch folders go to /tmp/murex-report-writing (or $MUREX_BENCH_WORK).
set -euo pipefail
cd "$(dirname "$0")/.."
old=""
new=build
repeat=5
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat) repeat=$2; shift 2 ;;
    *) if [ -z "$old" ]; then old=$1; else new=$1; fi; shift ;;
  esac
done
[ -n "$old" ] || { echo "usage: report_writing.sh OLD_BUILD [NEW_BUILD] [--repeat N]" >&2; exit 2; }
old=$(realpath "$old")
new=$(realpath "$new")
work=${MUREX_BENCH_WORK:-/tmp/murex-report-writing}
data=../shared/data/raw
mkdir -p "$work"
files_of() { tail -n +2 "$1/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd,; }

# Run folders: made once.
if [ ! -f "$work/calls/good_pair.out" ]; then
  rm -rf "$work/calls" "$work/calls-in"
  python3 bench/call_graphs.py "$work/calls-in" >/dev/null
  "$new/murex-convert" gspan "$work/calls-in/calls.gspan" -o "$work/calls" --classes "$work/calls-in/classes.txt" >/dev/null
fi
for kind in mut mutc; do
  if [ ! -f "$work/$kind/graph_map.tsv" ]; then
    names=(); [ $kind = mutc ] && names=(--names "$data/Mutagenicity/Mutagenicity_label_readme.txt")
    "$new/murex-convert" tu "$data/Mutagenicity" -o "$work/$kind" "${names[@]}" >/dev/null
    printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$work/$kind/murex.ini"
  fi
done

# timed LABEL COMMAND...: appends "wall user sys" to $work/LABEL.times
timed() {
  local label=$1
  shift
  /usr/bin/time -f '%e %U %S' -o "$work/last.time" "$@" >/dev/null 2>"$work/last.err" || { cat "$work/last.err" >&2; exit 1; }
  cat "$work/last.time" >> "$work/$label.times"
}
median() {  # LABEL: "wall user sys" medians
  python3 - "$work/$1.times" <<'PY'
import statistics, sys
rows = [[float(x) for x in l.split()] for l in open(sys.argv[1]) if l.strip()]
print(" ".join(f"{statistics.median(c):.3f}" for c in zip(*rows)))
PY
}
line() {  # LABEL OLD_LABEL MUREX_LABEL
  read -r w u s <<<"$(median "$1")"
  printf '%-26s %6.2f s wall %6.2f s user %5.2f s sys' "$1" "$w" "$u" "$s"
  if [ -n "${2:-}" ]; then
    read -r ow ou os <<<"$(median "$2")"
    read -r mw mu ms <<<"$(median "$3")"
    python3 -c "print(f'   cpu {($u+$s)/($ou+$os):4.2f}x old   {($u+$s)/($mu+$ms):4.2f}x murex cpu   wall {$w/$mw:4.2f}x murex')"
  else
    echo
  fi
}

rm -f "$work"/*.times
for run in calls mut mutc; do
  cd "$work/$run"
  files=$(files_of .)
  args=(-d 0 -s 1 -b 5); [ $run = calls ] && args=(-d 1 -b 5)
  for _ in $(seq "$repeat"); do timed "$run-murex" "$new/murex" -c 2 -f "$files" "${args[@]}"; done
  for _ in $(seq "$repeat"); do
    for setting in nodraw-j0 nodraw-j1 draw-j0 draw-j1; do
      [ $run = mutc ] && [ "${setting%-*}" = nodraw ] && continue
      opts=(); [ "${setting%-*}" = nodraw ] && opts+=(--dot /nonexistent/dot)
      [ "${setting#*-}" = j1 ] && opts+=(-j 1)
      for side in old new; do
        build=$old; [ $side = new ] && build=$new
        timed "$run-$setting-$side" "$build/murex-report" . -o "report-$side-$setting" "${opts[@]}"
      done
    done
  done
  for setting in nodraw-j0 nodraw-j1 draw-j0 draw-j1; do
    [ -f "$work/$run-$setting-new.times" ] || continue
    diff -r "report-old-$setting" "report-new-$setting" >/dev/null || echo "$run $setting: OUTPUTS DIFFER"
  done
  cd - >/dev/null
  echo "== $run ($(grep -c '"pattern":' "$work/$run/report-new-draw-j0/patterns.json") patterns)"
  line "$run-murex"
  for setting in nodraw-j0 nodraw-j1 draw-j0 draw-j1; do
    [ -f "$work/$run-$setting-new.times" ] || continue
    line "$run-$setting-old" "$run-$setting-old" "$run-murex"
    line "$run-$setting-new" "$run-$setting-old" "$run-murex"
  done
done
