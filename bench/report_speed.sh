#!/usr/bin/env bash
# murex-report and murex-match against murex's own time, and against an
# earlier build's companions, on the runs a user makes.
#
#   bash bench/report_speed.sh OLD_BUILD [NEW_BUILD] [--parts "search calls scaling match chain"] [--repeat 3]
#
# OLD_BUILD and NEW_BUILD hold murex, murex-convert, murex-report and
# murex-match (NEW_BUILD defaults to build/). Each timed command runs under
# /usr/bin/time after `settle` (untimed, below: the previous command's
# writeback and file deletions do not land in the next one's time); the two
# builds' reports alternate, and the medians of
# wall, user and system seconds are printed with the ratio to murex's own
# run. Drawings are left out (--dot names no program): the times are
# reading, exact support and writing. In the search and nci1 parts the run
# folder has the run record murex-mine and mine() write
# (bench/write_run_record.sh, written after every murex run), as in the
# README's pipeline: both reports check the folder against it, and a build
# that takes the search's graphs as holding their patterns (undirected runs
# with a proving record) matches only the other graphs; so these parts time
# that path. The calls part (directed) and the scaling part have no record
# and time the full match of every graph. Parts:
#   search   Mutagenicity, beam 5, frequency 0.1 (-d 0 -s 1): murex, then
#            both reports with -j 1 and with every core
#   calls    300 call graphs (bench/call_graphs.py, murex-convert gspan,
#            murex -d 1 -b 5): murex and both reports, alternating (the
#            old one stopped after 120 s)
#   nci1     NCI1, beam 5, frequency 0.02 (-d 0 -s 1): murex and both
#            reports (the issue's "NCI1 at 2%")
#   scaling  Mutagenicity x1, x4, x16 (every graph repeated): murex and the
#            new report
#   match    murex-match of Mutagenicity's patterns on its graphs x1 (both
#            builds, the matrices compared) and x16 (the new build): time,
#            peak memory, graphs per second
#   chain    murex-match of the MUTAG example's patterns on one chain of
#            5,000 to 200,000 atoms (the old build stopped after 120 s)
# Scratch folders go to /tmp/murex-report-speed (or $MUREX_BENCH_WORK).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
old=""
new=build
parts="search calls scaling match chain"
repeat=3
while [ $# -gt 0 ]; do
  case "$1" in
    --parts) parts=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    *) if [ -z "$old" ]; then old=$1; else new=$1; fi; shift ;;
  esac
done
[ -n "$old" ] || { echo "usage: report_speed.sh OLD_BUILD [NEW_BUILD] [options]" >&2; exit 2; }
old=$(realpath "$old")
new=$(realpath "$new")
work=${MUREX_BENCH_WORK:-/tmp/murex-report-speed}  # another folder for runs side by side
mkdir -p "$work"
data=../shared/data/raw

# settle: before each timed command (untimed), the previous command's output
# is written back (sync), and then, after MUREX_BENCH_SETTLE seconds (6 by
# default; 0 leaves the pause out), the inodes it deleted are no longer
# "recently deleted": on a file system without a journal ext4 passes over
# those for 5 s (10 s while their block is dirty) when it makes new files, so a
# report that replaces thousands of drawings would otherwise slow the next
# command's file making by a scan over them (seen as 0.75 s or 1.98 s wall for
# the same build, by what ran just before).
settle() {
  sync
  sleep "${MUREX_BENCH_SETTLE:-6}"
}
# timed LABEL TIMEOUT COMMAND...: runs in the current folder, appends "wall user sys kb" to $work/LABEL.times
timed() {
  local label=$1 limit=$2
  shift 2
  settle
  if timeout "$limit" /usr/bin/time -f '%e %U %S %M' -o "$work/last.time" "$@" >/dev/null 2>"$work/last.err"; then
    cat "$work/last.time" >> "$work/$label.times"
  else
    echo "timeout" >> "$work/$label.times"
  fi
}
# median LABEL: "wall user sys KB" medians (or "timeout")
median() {
  python3 - "$work/$1.times" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
if any(r == ["timeout"] for r in rows):
    print("timeout"); sys.exit()
cols = list(zip(*[[float(x) for x in r] for r in rows]))
print(" ".join(f"{statistics.median(c):.2f}" for c in cols[:3]) + f" {statistics.median(cols[3]):.0f}")
PY
}
line() {  # LABEL BASE_LABEL
  local m b
  m=$(median "$1")
  if [ "$m" = timeout ]; then printf '%-34s stopped at the time limit\n' "$1"; return; fi
  read -r w u s k <<<"$m"
  if [ -n "${2:-}" ]; then
    read -r bw bu bs bk <<<"$(median "$2")"
    printf '%-34s %7.2f s wall %7.2f s user %6.2f s sys %8d KB   %5.2fx wall %5.2fx cpu\n' "$1" "$w" "$u" "$s" "$k" \
      "$(python3 -c "print($w/$bw)")" "$(python3 -c "print(($u+$s)/($bu+$bs))")"
  else
    printf '%-34s %7.2f s wall %7.2f s user %6.2f s sys %8d KB\n' "$1" "$w" "$u" "$s" "$k"
  fi
}
tu_folder() {  # DATASET DEST
  if [ ! -f "$2/graph_map.tsv" ]; then
    rm -rf "$2"
    "$new/murex-convert" tu "$data/$1" -o "$2" >/dev/null
  fi
  printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$2/murex.ini"
}
files_of() { tail -n +2 "$1/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd,; }

for part in $parts; do
  case "$part" in
  search)
    echo "== Mutagenicity, beam 5, frequency 0.1 (-d 0 -s 1)"
    f=$work/mutagenicity
    tu_folder Mutagenicity "$f"
    files=$(files_of "$f")
    rm -f "$work"/search-*.times
    cd "$f"
    for _ in $(seq "$repeat"); do
      timed search-murex 600 "$new/murex" -c 2 -f "$files" -d 0 -s 1 -b 5
      bash "$root/bench/write_run_record.sh" . "$files"
      for j in 1 0; do
        for side in old new; do
          build=$old; [ $side = new ] && build=$new
          jobs=(-j "$j"); [ "$j" = 0 ] && jobs=()
          timed "search-$side-j$j" 600 "$build/murex-report" . -o "report-$side" --dot /nonexistent/dot "${jobs[@]}"
        done
      done
    done
    cd "$root"
    line search-murex
    for j in 1 0; do
      for side in old new; do line "search-$side-j$j" search-murex; done
    done
    ;;
  calls)
    echo "== 300 call graphs, murex -d 1 -b 5"
    f=$work/calls
    rm -rf "$f" "$work"/calls-*.times
    python3 bench/call_graphs.py "$f/in"
    "$new/murex-convert" gspan "$f/in/calls.gspan" -o "$f/run" --classes "$f/in/classes.txt" >/dev/null
    cd "$f/run"
    files=$(files_of .)
    for _ in $(seq "$repeat"); do
      timed calls-murex 600 "$new/murex" -c 2 -f "$files" -d 1 -b 5
      timed calls-new 600 "$new/murex-report" . -o report-new --dot /nonexistent/dot
      timed calls-old 120 "$old/murex-report" . -o report-old --dot /nonexistent/dot
    done
    echo "$(grep -c '"pattern":' report-new/patterns.json) patterns"
    cd "$root"
    line calls-murex
    line calls-new calls-murex
    line calls-old calls-murex
    ;;
  nci1)
    echo "== NCI1, beam 5, frequency 0.02 (-d 0 -s 1)"
    f=$work/nci1
    tu_folder NCI1 "$f"
    printf '#CEVALFUNC frequency 0.02\n#GEVALFUNC info_gain 0.0\n' > "$f/murex.ini"
    files=$(files_of "$f")
    rm -f "$work"/nci1-*.times
    cd "$f"
    for _ in $(seq "$repeat"); do
      timed nci1-murex 600 "$new/murex" -c 2 -f "$files" -d 0 -s 1 -b 5
      bash "$root/bench/write_run_record.sh" . "$files"
      for side in old new; do
        build=$old; [ $side = new ] && build=$new
        timed "nci1-$side" 600 "$build/murex-report" . -o "report-$side" --dot /nonexistent/dot
      done
    done
    echo "$(grep -c '"pattern":' report-new/patterns.json) patterns"
    cmp -s report-old/patterns.json report-new/patterns.json && echo "the same patterns.json" || echo "DIFFERENT patterns.json"
    cd "$root"
    line nci1-murex
    line nci1-old nci1-murex
    line nci1-new nci1-murex
    ;;
  scaling)
    echo "== Mutagenicity x1, x4, x16 (beam 5, frequency 0.1, -d 0 -s 1)"
    base=$work/mutagenicity
    tu_folder Mutagenicity "$base"
    files=$(files_of "$base")
    for times in 1 4 16; do
      f=$work/scaled-$times
      rm -rf "$f" "$work"/scaled-$times-*.times
      mkdir -p "$f"
      cp "$base/murex.ini" "$f/"
      for name in ${files//,/ }; do
        for _ in $(seq "$times"); do cat "$base/$name"; printf '\n'; done > "$f/$name"
      done
      cd "$f"
      timed "scaled-$times-murex" 1200 "$new/murex" -c 2 -f "$files" -d 0 -s 1 -b 5
      timed "scaled-$times-new" 1200 "$new/murex-report" . -f "$files" -o report-new --dot /nonexistent/dot
      cd "$root"
      line "scaled-$times-murex"
      line "scaled-$times-new" "scaled-$times-murex"
    done
    ;;
  match)
    echo "== murex-match: Mutagenicity's patterns on its graphs"
    f=$work/mutagenicity
    [ -f "$f/report-new/patterns.json" ] || { echo "run the search part first"; continue; }
    files=$(files_of "$f")
    cat "$f"/${files//,/ "$f"/} > "$work/match-x1.txt"
    for _ in $(seq 16); do cat "$work/match-x1.txt"; printf '\n'; done > "$work/match-x16.txt"
    graphs=$(awk 'BEGIN{g=0; e=1} /^$/{e=1; next} {if (e) g++; e=0} END{print g}' "$work/match-x1.txt")
    patterns=$(grep -c '"pattern":' "$f/report-new/patterns.json")
    rm -f "$work"/match-*.times
    for times in 1 16; do
      sides="old new"
      [ "$times" = 16 ] && sides=new  # the old build holds every graph: gigabytes at x16
      for side in $sides; do
        build=$old; [ $side = new ] && build=$new
        timed "match-$side-x$times" 600 "$build/murex-match" "$f/report-new/patterns.json" -f "$work/match-x$times.txt" -o "$work/match-$side.csv"
        timed "match-$side-x$times-j1" 600 "$build/murex-match" "$f/report-new/patterns.json" -f "$work/match-x$times.txt" -o "$work/match-$side.csv" -j 1
      done
      if [ "$times" = 1 ]; then
        cmp -s "$work/match-old.csv" "$work/match-new.csv" && echo "x1: the same matrix" || echo "x1: DIFFERENT MATRICES"
      fi
      for label in $(for side in $sides; do echo "match-$side-x$times match-$side-x$times-j1"; done); do
        line "$label"
        read -r w u _ _ <<<"$(median "$label")"
        python3 -c "print(f'    {$graphs*$times/$w:.0f} graphs/s wall, {$graphs*$times/$u:.0f} graphs per CPU second ($patterns patterns)')"
      done
    done
    ;;
  chain)
    echo "== murex-match: the MUTAG example's patterns on one chain"
    f=$work/mutag
    if [ ! -f "$f/report/patterns.json" ]; then
      rm -rf "$f"; cp -r examples/mutag "$f"
      (cd "$f" && "$new/murex" $(cat args) >/dev/null && "$new/murex-report" . --dot /nonexistent/dot >/dev/null 2>&1)
    fi
    patterns=$(grep -c '"pattern":' "$f/report/patterns.json")
    for n in 5000 20000 40000 200000; do
      python3 - "$n" "$work/chain-$n.txt" <<'PY'
import sys
n, path = int(sys.argv[1]), sys.argv[2]
labels = ["C", "C", "N", "C", "O", "C"]
with open(path, "w") as out:
    for k in range(1, n + 1):
        link = f" {k + 1}({'aromatic' if k % 3 else 'single'})" if k < n else ""
        out.write(f"{k} {labels[k % len(labels)]}{link}\n")
PY
      rm -f "$work"/chain-*-$n.times
      for side in new old; do
        build=$old; [ $side = new ] && build=$new
        timed "chain-$side-$n" 120 "$build/murex-match" "$f/report/patterns.json" -f "$work/chain-$n.txt" -o "$work/chain-$side.csv" -j 1
        line "chain-$side-$n"
      done
    done
    echo "($patterns patterns)"
    ;;
  esac
done
