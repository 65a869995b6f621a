#!/usr/bin/env bash
# The refinement (murex-report --refine) on the real data sets: the best
# pattern by information gain over every connected pattern with at least
# 10% support, whether it is proven, and the time and memory it takes.
#
#   bash bench/refine.sh [BUILD_DIR] [--support 0.1] [--top 20] [--beam 1] [--budget 600s] [--work /tmp/murex-refine] [DATASET...]
#
# Each data set (default MUTAG PTC_MR Mutagenicity NCI1) is converted with
# BUILD_DIR's murex-convert into WORK/<dataset>, run with murex
# (undirected subgraph mode, `#CEVALFUNC frequency 0.1`, `#GEVALFUNC
# info_gain 0.0`), then murex-report runs on one thread (-j 1) with
# --refine, under /usr/bin/time, with a Graphviz program that does not
# exist (chemistry drawings are RDKit's). Prints murex's time, the report's
# wall time and peak memory, the refinement's own time, whether its result
# is proven, the best refined score and the best pattern.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ] && [ -d "$1" ]; then build=$1; shift; fi
support=0.1
top=20
beam=1
budget=600s
work=/tmp/murex-refine
datasets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --support) support=$2; shift 2 ;;
    --top) top=$2; shift 2 ;;
    --beam) beam=$2; shift 2 ;;
    --budget) budget=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --*) echo "unknown option $1" >&2; exit 2 ;;
    *) datasets+=("$1"); shift ;;
  esac
done
[ ${#datasets[@]} -gt 0 ] || datasets=(MUTAG PTC_MR Mutagenicity NCI1)
build=$(realpath "$build")
for dataset in "${datasets[@]}"; do
  data=../shared/data/raw/$dataset
  [ -d "$data" ] || { echo "No $data: $dataset skipped." >&2; continue; }
  folder=$work/$dataset
  rm -rf "$folder"
  names=()
  readme=$(ls "$data" | grep -i readme | head -n 1 || true)
  [ -n "$readme" ] && names=(--names "$data/$readme")
  "$build/murex-convert" tu "$data" -o "$folder" "${names[@]}" >/dev/null 2>&1 ||
    "$build/murex-convert" tu "$data" -o "$folder" >/dev/null
  printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$folder/murex.ini"
  files=$(tail -n +2 "$folder/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd,)
  (cd "$folder" && /usr/bin/time -f '%e s wall, %M KB peak' -o murex.time \
    "$build/murex" -c "$(awk -F, '{print NF}' <<<"$files")" -f "$files" -d 0 -s 1 -b "$beam" >/dev/null)
  (cd "$folder" && /usr/bin/time -f '%e s wall, %U s user, %M KB peak' -o report.time \
    "$build/murex-report" . -j 1 --dot /nonexistent/dot --refine "$support" --top "$top" --refine-budget "$budget" >/dev/null 2>report.err) ||
    { cat "$folder/report.err"; exit 1; }
  echo "== $dataset: murex $(cat "$folder/murex.time"); murex-report --refine $support: $(cat "$folder/report.time")"
  python3 - "$folder" <<'PY'
import json, sys
doc = json.load(open(f"{sys.argv[1]}/report/patterns.json"))
r = doc["refinement"]
by_index = {p["pattern"]: p for p in doc["patterns"]}
best = [by_index[i] for i in r["best"]]
run_best = max((p["exact_score"] for p in doc["patterns"] if not p["refined"]), default=None)
print(f"  refinement: {r['seconds']:.2f} s wall, {r['cpu_seconds']:.2f} s processor, {r['patterns_expanded']} patterns expanded, min support {r['min_support']}, "
      f"proven {str(r['proven']).lower()}, remaining bound {r['best_remaining_bound']}")
print(f"  best of the run (exact) {run_best:.6f}; refined best {best[0]['exact_score']:.6f} "
      f"({'refined' if best[0]['refined'] else 'the run'}'s pattern {best[0]['pattern']})")
p = best[0]
print(f"  best pattern: {len(p['nodes'])} nodes {' '.join(p['nodes'])}; smarts {p['smarts']}; "
      f"exact support {[c['exact_support'] for c in p['classes']]}")
print("  top scores: " + " ".join(f"{q['exact_score']:.6f}" for q in best))
PY
done
