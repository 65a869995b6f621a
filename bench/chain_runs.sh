#!/usr/bin/env bash
# Whole murex runs on chain molecules, whose canonical labels once kept every
# tied order: peptide pairs (undecaglycine against undecaalanine and the same
# at 20 and 30 residues, from SMILES through murex-convert chem) and chain
# graphs (a carbon chain with a nitrogen every 7th/8th node, one chain per
# class, 40 to 200 nodes), `#CEVALFUNC frequency 0.1`, `#GEVALFUNC info_gain
# 0.0`, every mode (-d 0/1, -s 0/1) at beams 1 and 5. Prints wall time, CPU
# time (user + system; the figure to read on a shared machine) and peak
# memory per run (/usr/bin/time); a run over the time bound (default
# 60 s) or the memory bound (default 3 GB of address space) is reported as such.
#
#   bash bench/chain_runs.sh [MUREX] [--timeout S] [--memory KB]
#
# MUREX defaults to build-bench/murex; murex-convert is taken from beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
murex=build-bench/murex
limit=60
memory=3000000
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit=$2; shift 2 ;;
    --memory) memory=$2; shift 2 ;;
    *) murex=$1; shift ;;
  esac
done
murex=$(realpath "$murex")
convert="$(dirname "$murex")/murex-convert"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repeat() { local s="" k; for ((k = 0; k < $2; ++k)); do s+=$1; done; printf '%s' "$s"; }
for r in 11 20 30; do
  dir="$work/peptide_$r"
  mkdir -p "$dir"
  printf 'N%sCC(=O)O gly%s\n' "$(repeat 'CC(=O)N' $((r - 1)))" "$r" > "$work/g$r.smi"
  printf 'N%sC(C)C(=O)O ala%s\n' "$(repeat 'C(C)C(=O)N' $((r - 1)))" "$r" > "$work/a$r.smi"
  "$convert" chem "$work/a$r.smi" "$work/g$r.smi" -o "$dir" >/dev/null
done
for n in 40 56 100 200; do
  python3 bench/chain_graphs.py "$n" "$work/chain_$n"
done

printf '| data | -d | -s | beam | wall s | CPU s | peak MB |\n|---|---|---|---|---|---|---|\n'
for dir in "$work"/peptide_* "$work"/chain_*; do
  printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$dir/murex.ini"
  files=$(cd "$dir" && ls class_*.txt | paste -sd,)
  for d in 0 1; do
    for s in 0 1; do
      for b in 1 5; do
        if (cd "$dir" && ulimit -v "$memory" && timeout "$limit" /usr/bin/time -f '%e %U %S %M' -o time.txt "$murex" -c 2 \
              -f "$files" -d "$d" -s "$s" -b "$b" > stdout 2> stderr); then
          read -r wall user system kib < "$dir/time.txt"
          printf '| %s | %s | %s | %s | %s | %.2f | %.1f |\n' "$(basename "$dir")" "$d" "$s" "$b" "$wall" \
            "$(echo "$user + $system" | bc -l)" "$(echo "$kib / 1024" | bc -l)"
        else
          printf '| %s | %s | %s | %s | failed: %s | | |\n' "$(basename "$dir")" "$d" "$s" "$b" \
            "$(tail -c 200 "$dir/stderr" | tr '\n' ' ' | sed 's/ *$//' || true)"
        fi
      done
    done
  done
done
