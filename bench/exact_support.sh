#!/usr/bin/env bash
# Exact support in murex-report: how long finding every graph that contains
# each reported pattern takes on a real data set.
#
#   bash bench/exact_support.sh [BUILD_DIR] [--dataset Mutagenicity] [--beam 5] [--mode "0 1"]
#
# Runs murex on the data set (converted with BUILD_DIR's murex-convert into
# /tmp/murex-exact/<dataset>), `#CEVALFUNC frequency 0.1`, `#GEVALFUNC
# info_gain 0.0`, then murex-report with a Graphviz program that does not
# exist, so that the time is reading, exact support and writing (not the
# drawings), and prints the report's wall time, CPU time and peak memory
# (/usr/bin/time) with the number of patterns and the graphs the exact sets
# add to the search's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
dataset=Mutagenicity
beam=5
mode="0 1"
while [ $# -gt 0 ]; do
  case "$1" in
    --dataset) dataset=$2; shift 2 ;;
    --beam) beam=$2; shift 2 ;;
    --mode) mode=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
data=../shared/data/raw/$dataset
[ -d "$data" ] || { echo "No $data: nothing to measure." >&2; exit 0; }
build=$(realpath "$build")
folder=/tmp/murex-exact/$dataset
rm -rf "$folder"
"$build/murex-convert" tu "$data" -o "$folder" >/dev/null
printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$folder/murex.ini"
files=$(tail -n +2 "$folder/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd,)
set -- $mode
(cd "$folder" && "$build/murex" -c "$(awk -F, '{print NF}' <<<"$files")" -f "$files" -d "$1" -s "$2" -b "$beam" >/dev/null)
(cd "$folder" && /usr/bin/time -f '%e s wall, %U s user, %S s system, %M KB peak' -o report.time \
  "$build/murex-report" . --dot /nonexistent/dot >/dev/null 2>report.err) || { cat "$folder/report.err"; exit 1; }
python3 - "$folder" <<'PY'
import json, sys
folder = sys.argv[1]
patterns = json.load(open(f"{folder}/report/patterns.json"))["patterns"]
added = sum(p["total_exact_support"] - p["total_support"] for p in patterns)
print(f"{len(patterns)} patterns; the exact sets add {added} graphs to the search's "
      f"({added / max(len(patterns), 1):.0f} a pattern on average)")
PY
echo "murex-report: $(cat "$folder/report.time")"
