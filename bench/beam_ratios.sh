#!/usr/bin/env bash
# Beam 5 against beam 1, and this build against an earlier one, side by side
# on Mutagenicity (or another TU dataset) in all four -d/-s modes:
#
#   bash bench/beam_ratios.sh NEW_MUREX [BASE_MUREX] [--dataset Mutagenicity] [--runs 7]
#
# For every mode: beam 5 / beam 1 of NEW (wall and peak ratios, the medians of
# pairwise ratios of alternating runs), and with BASE_MUREX also NEW / BASE at
# beams 0, 1 and 5. `#CEVALFUNC frequency 0.1`, `#GEVALFUNC info_gain 0.0`.
# The data set is converted with the murex-convert beside NEW_MUREX into
# /tmp/murex-ratios/<dataset>. Rows are appended to bench/results/ratios.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
new=$(realpath "$1"); shift
base=""
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then base=$(realpath "$1"); shift; fi
dataset=Mutagenicity
runs=7
while [ $# -gt 0 ]; do
  case "$1" in
    --dataset) dataset=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
data=../shared/data/raw/$dataset
[ -d "$data" ] || { echo "No $data: nothing to measure." >&2; exit 0; }
folder=/tmp/murex-ratios/$dataset
if [ ! -f "$folder/.files" ]; then
  rm -rf "$folder"
  "$(dirname "$new")/murex-convert" tu "$data" -o "$folder" >/dev/null
  tail -n +2 "$folder/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd, > "$folder/.files"
  printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$folder/murex.ini"
fi
files=$(cat "$folder/.files")
out=bench/results/ratios.csv
mkdir -p bench/results
for mode in "0 0 undirected-induced" "0 1 undirected-subgraph" "1 0 directed-induced" "1 1 directed-subgraph"; do
  set -- $mode
  python3 bench/side_by_side.py --folder "$folder" --files "$files" --runs "$runs" --csv "$out" \
    --label "$dataset $3: beam 5 / beam 1" --a "$new -d $1 -s $2 -b 5" --b "$new -d $1 -s $2 -b 1"
  if [ -n "$base" ]; then
    for b in 0 1 5; do
      python3 bench/side_by_side.py --folder "$folder" --files "$files" --runs "$runs" --csv "$out" \
        --label "$dataset $3 beam $b: new / base" --a "$new -d $1 -s $2 -b $b" --b "$base -d $1 -s $2 -b $b"
    done
  fi
done
