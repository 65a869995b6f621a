#!/usr/bin/env bash
# murex-report and murex-match of two builds side by side on the shapes that
# make matching explode: programs whose dispatchers call many interchangeable
# functions (bench/call_graphs.py), program graphs with hubs of 150-300 links
# (bench/hub_graphs.py programs), stars of 300 and 1,000 identical leaves,
# symmetric rings of one label (6 to 40 nodes, a rare label on some), chains
# of 200 carbons with sparse rare nitrogens (bench/chain_graphs.py) and
# peptides of 11, 20 and 30 residues (SMILES through murex-convert chem).
# Each run folder is made once with NEW_BUILD's murex; then both builds'
# murex-report write a report (drawings left out: `--dot /nonexistent/dot`)
# and murex-match applies its patterns.json to the folder's own graphs.
# Prints, per run, each build's wall and user seconds and peak memory, and
# whether the whole report folders and the match tables are identical (for
# the stars, also whether the new report's exact supports are the known ones).
#
#   bash bench/adversarial_reports.sh OLD_BUILD [NEW_BUILD] [--timeout S] [--runs "calls programs ..."]
#
# Runs (default all): calls programs stars-d0 stars-d1 rings chain
# peptide_11 peptide_20 peptide_30.
# A run over the time bound (default 300 s) is reported as such.
set -euo pipefail
cd "$(dirname "$0")/.."
old=""
new=build
limit=300
runs="calls programs stars-d0 stars-d1 rings chain peptide_11 peptide_20 peptide_30"
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) if [ -z "$old" ]; then old=$1; else new=$1; fi; shift ;;
  esac
done
[ -n "$old" ] || { echo "usage: adversarial_reports.sh OLD_BUILD [NEW_BUILD] [--timeout S]" >&2; exit 2; }
old=$(realpath "$old")
new=$(realpath "$new")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Folders: WORK/<name> with class files, murex.ini and a file "args" (murex's arguments).
make_folder() {  # NAME ARGS...
  local dir=$work/$1
  shift
  printf '%s\n' "$*" > "$dir/args"
}

python3 bench/call_graphs.py "$work/calls-in" --graphs 300 >/dev/null
"$new/murex-convert" gspan "$work/calls-in/calls.gspan" -o "$work/calls" --classes "$work/calls-in/classes.txt" >/dev/null
printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$work/calls/murex.ini"
make_folder calls -c 2 -f "$(tail -n +2 "$work/calls/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd,)" -d 1 -b 5

mkdir -p "$work/programs"
python3 bench/hub_graphs.py programs "$work/programs" --graphs 150 >/dev/null
printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.5\n' > "$work/programs/murex.ini"
make_folder programs -c 2 -f class_1.txt,class_2.txt -d 1 -b 1

for d in 0 1; do
  mkdir -p "$work/stars-d$d"
  python3 bench/hub_graphs.py star 1000 "$work/stars-d$d/big.txt"
  python3 bench/hub_graphs.py star 300 "$work/stars-d$d/small.txt"
  printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$work/stars-d$d/murex.ini"
  make_folder "stars-d$d" -c 2 -f big.txt,small.txt -d "$d" -b 1
done

mkdir -p "$work/rings"
python3 - "$work/rings" <<'PY'
import sys
def ring(n, rare):
    return "".join(f"{i} {'N' if i in rare else 'C'} {i % n + 1}(s)\n" for i in range(1, n + 1))
with open(f"{sys.argv[1]}/plain.txt", "w") as out:
    out.write("\n".join(ring(n, set()) for n in range(6, 41, 2)))
with open(f"{sys.argv[1]}/marked.txt", "w") as out:
    out.write("\n".join(ring(n, {1, n // 2}) for n in range(6, 41, 2)))
PY
printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$work/rings/murex.ini"
make_folder rings -c 2 -f plain.txt,marked.txt -d 0 -s 1 -b 5

python3 bench/chain_graphs.py 200 "$work/chain" >/dev/null
printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$work/chain/murex.ini"
make_folder chain -c 2 -f class_a.txt,class_b.txt -d 0 -s 1 -b 5

repeat() { local s="" k; for ((k = 0; k < $2; ++k)); do s+=$1; done; printf '%s' "$s"; }
for r in 11 20 30; do
  printf 'N%sCC(=O)O gly%s\n' "$(repeat 'CC(=O)N' $((r - 1)))" "$r" > "$work/g$r.smi"
  printf 'N%sC(C)C(=O)O ala%s\n' "$(repeat 'C(C)C(=O)N' $((r - 1)))" "$r" > "$work/a$r.smi"
  "$new/murex-convert" chem "$work/a$r.smi" "$work/g$r.smi" -o "$work/peptide_$r" >/dev/null
  printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$work/peptide_$r/murex.ini"
  make_folder "peptide_$r" -c 2 -f "$(cd "$work/peptide_$r" && ls class_*.txt | paste -sd,)" -d 0 -s 1 -b 5
done

# timed BUILD NAME DIR COMMAND...: "wall user peakMB" or "timeout"/"failed"
timed() {
  local dir=$1
  shift
  if (cd "$dir" && timeout "$limit" /usr/bin/time -f '%e %U %M' -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt"); then
    read -r w u k < "$work/time.txt"
    printf '%s s %s s %d MB' "$w" "$u" $((k / 1024))
  elif [ $? -eq 124 ]; then
    printf 'over %s s' "$limit"
  else
    printf 'failed: %s' "$(tail -c 120 "$work/err.txt" | tr '\n' ' ')"
  fi
}

printf '| run | patterns | old report | new report | reports | old match | new match | match tables |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for name in $runs; do
  dir=$work/$name
  # shellcheck disable=SC2046
  (cd "$dir" && "$new/murex" $(cat args) >/dev/null 2>&1) || { printf '| %s | murex failed | | | | | | |\n' "$name"; continue; }
  patterns=$(grep -c '^evaluation=' "$dir/good_pair.out" || true)
  files=$(sed -n 's/.*-f \([^ ]*\).*/\1/p' "$dir/args")
  o=$(timed "$dir" "$old/murex-report" . -f "$files" -o report-old --dot /nonexistent/dot)
  n=$(timed "$dir" "$new/murex-report" . -f "$files" -o report-new --dot /nonexistent/dot)
  same=differ
  if [ -d "$dir/report-old" ] && diff -r "$dir/report-old" "$dir/report-new" >/dev/null 2>&1; then same=same; fi
  if [ ! -f "$dir/report-old/patterns.csv" ]; then same="no old report"; fi
  # The stars' supports are known: a star of k leaves is in the hub of
  # 1,000 for every k, and in the hub of 300 for k <= 300.
  case $name in
    stars-*)
      if [ -f "$dir/report-new/patterns.csv" ]; then
        same+="; new $(python3 - "$dir/report-new/patterns.csv" <<'PY'
import csv, sys
wrong = sum(1 for row in csv.DictReader(open(sys.argv[1]))
            if (row["exact_graphs_0"], row["exact_graphs_1"])
            != ("1" if int(row["node_count"]) - 1 <= 1000 else "", "1" if int(row["node_count"]) - 1 <= 300 else ""))
print("exact" if wrong == 0 else f"{wrong} wrong")
PY
)"
      fi ;;
  esac
  mo="" mn="" msame=""
  if [ -f "$dir/report-new/patterns.json" ]; then
    mo=$(timed "$dir" "$old/murex-match" report-new/patterns.json -f "$files" -o match-old.csv)
    mn=$(timed "$dir" "$new/murex-match" report-new/patterns.json -f "$files" -o match-new.csv)
    msame=differ
    if [ -f "$dir/match-old.csv" ] && cmp -s "$dir/match-old.csv" "$dir/match-new.csv"; then msame=same; fi
    if [ ! -f "$dir/match-old.csv" ]; then msame="no old table"; fi
  fi
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$patterns" "$o" "$n" "$same" "$mo" "$mn" "$msame"
done
