#!/usr/bin/env bash
# Patterns of hundreds or thousands of nodes: a star of k leaves grows its
# chunk by one leaf per iteration (k = 250 .. 4000, directed and undirected,
# beam 1, `#CEVALFUNC frequency 0.1`), and a two-class set of 150 + 150
# program-like graphs with three hubs of 150-300 links each (-d 1, beam 1).
# The good-pair threshold (`#GEVALFUNC info_gain 0.5`) accepts few patterns:
# good_pair.out prints every accepted pattern's whole link table. Prints wall
# and user seconds, peak memory (/usr/bin/time) and the output size per run.
#
#   bash bench/hub_patterns.sh [MUREX] [--timeout S] [--sizes "250 500 ..."] [--no-programs]
#
# MUREX defaults to build-rel/murex. A run over the time bound (default 120
# s) or out of memory is reported as such.
set -euo pipefail
cd "$(dirname "$0")/.."
murex=build-rel/murex
limit=120
sizes="250 500 1000 2000 4000"
programs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --no-programs) programs=0; shift ;;
    *) murex=$1; shift ;;
  esac
done
murex=$(realpath "$murex")
gen=$(realpath bench/hub_graphs.py)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.5\n' > "$work/murex.ini"

# run CLASSES FILES D LABEL
run() {
  rm -f "$work/good_pair.out" "$work/initial_status.out"
  if (cd "$work" && timeout "$limit" /usr/bin/time -f '%e %U %M' -o time.txt "$murex" -c "$1" -f "$2" -d "$3" -b 1 \
        > stdout 2> stderr); then
    read -r wall user kib < "$work/time.txt"
    out=$(cat "$work/good_pair.out" "$work/initial_status.out" | wc -c)
    printf '| %s | %s | %s | %s | %.1f | %s |\n' "$4" "$3" "$wall" "$user" "$(echo "$kib / 1024" | bc -l)" "$out"
  else
    printf '| %s | %s | over %s s or failed | | | |\n' "$4" "$3" "$limit"
  fi
}

printf '| data | -d | wall s | user s | peak MB | output bytes |\n|---|---|---|---|---|---|\n'
for k in $sizes; do
  python3 "$gen" star "$k" "$work/star.txt"
  for d in 1 0; do run 1 star.txt "$d" "star of $k"; done
done
if [ "$programs" = 1 ]; then
  python3 "$gen" programs "$work"
  run 2 class_1.txt,class_2.txt 1 "programs 2x150"
fi
