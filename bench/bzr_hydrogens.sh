#!/usr/bin/env bash
# Molecules with explicit hydrogens: Debian rdkit-data's bzr.sdf (163
# benzodiazepine receptor ligands) converted with --keep-hydrogens, classes
# split at ACTIVITY 7.5, `#CEVALFUNC frequency 0.1`, `#GEVALFUNC info_gain
# 0.0`; every beam from 1 to 5 in both counting modes, undirected and
# directed. Prints wall time and peak memory per run (/usr/bin/time).
#
#   bash bench/bzr_hydrogens.sh [MUREX] [--timeout S]
#
# MUREX defaults to build-bench/murex (built by bench/run); murex-convert is
# taken from beside it. A run over the time bound (default 60 s) is reported
# as such.
set -euo pipefail
cd "$(dirname "$0")/.."
murex=build-bench/murex
limit=60
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit=$2; shift 2 ;;
    *) murex=$1; shift ;;
  esac
done
murex=$(realpath "$murex")
sdf=/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf
if [ ! -f "$sdf" ]; then
  echo "No $sdf (Debian package rdkit-data): nothing to measure." >&2
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$murex")/murex-convert" chem "$sdf" -o "$work" --class-field ACTIVITY --threshold 7.5 --keep-hydrogens >/dev/null
printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$work/murex.ini"
printf '| -d | -s | beam | wall s | peak MB | iterations |\n|---|---|---|---|---|---|\n'
for d in 0 1; do
  for s in 1 0; do
    for b in 1 2 3 4 5; do
      if (cd "$work" && timeout "$limit" /usr/bin/time -f '%e %M' -o time.txt "$murex" -c 2 \
            -f class_below_7.5.txt,class_atleast_7.5.txt -d "$d" -s "$s" -b "$b" > stdout 2> stderr); then
        read -r wall kib < "$work/time.txt"
        iterations=$(grep -c '^Select end' "$work/stdout" || true)
        printf '| %s | %s | %s | %s | %.1f | %s |\n' "$d" "$s" "$b" "$wall" "$(echo "$kib / 1024" | bc -l)" "$iterations"
      else
        printf '| %s | %s | %s | over %s s or failed | | |\n' "$d" "$s" "$b" "$limit"
      fi
    done
  done
done
