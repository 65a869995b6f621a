#!/usr/bin/env bash
# Checks that a change keeps every output of murex byte-identical: runs the
# real datasets in all four -d/-s modes with the working tree's murex and
# with that of an earlier commit, and compares stdout, good_pair.out,
# initial_status.out (date line aside) and timelog.out (times aside).
#
#   bash bench/compare_outputs.sh [REF] [--beams "1 5"] [--datasets "MUTAG PTC_MR ..."] [--timeout S]
#                                 [--ref-bin DIR] [--new-bin DIR]
#
# REF defaults to origin/main if it exists, else HEAD. Both builds are Release
# builds in build-compare/ (the earlier commit is checked out there with
# `git worktree`). Datasets are read from ../shared/data/raw and converted
# with the working tree's murex-convert: the TU sets (MUTAG, PTC_MR, NCI1,
# NCI109, Mutagenicity, AIDS) by default; gspan_ptc (hydrogens) and
# Chemical_340 can be named too. `#CEVALFUNC frequency 0.1`, `#GEVALFUNC
# info_gain 0.0`. A run of the earlier build that exceeds the timeout
# (default 600 s) is reported and not compared. Exit status 1 when any
# output differs. --ref-bin and --new-bin name folders that already hold
# built programs (murex, and murex-convert for the new side) instead of
# building either side.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
ref=""
beams="1 5"
datasets="MUTAG PTC_MR NCI1 NCI109 Mutagenicity AIDS"
limit=600
ref_bin=""
new_bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --beams) beams=$2; shift 2 ;;
    --datasets) datasets=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --ref-bin) ref_bin=$(cd "$2" && pwd); shift 2 ;;
    --new-bin) new_bin=$(cd "$2" && pwd); shift 2 ;;
    *) ref=$1; shift ;;
  esac
done
if [ -z "$ref" ]; then
  if git rev-parse -q --verify origin/main >/dev/null; then ref=origin/main; else ref=HEAD; fi
fi
data=../shared/data/raw
if [ ! -d "$data" ]; then
  echo "No datasets at $data: nothing to compare." >&2
  exit 0
fi

work=build-compare
mkdir -p "$work"
if [ -z "$new_bin" ]; then
  echo "== building the working tree"
  cmake -S . -B "$work/new" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMUREX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/new" -j "$(nproc)" --target murex murex-convert >/dev/null
  new_bin=$root/$work/new
fi
if [ -z "$ref_bin" ]; then
  echo "== building $ref ($(git rev-parse --short "$ref"))"
  rm -rf "$work/ref-src"
  git worktree prune
  git worktree add -q --detach "$work/ref-src" "$ref"
  cmake -S "$work/ref-src" -B "$work/ref" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMUREX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/ref" -j "$(nproc)" --target murex >/dev/null
  git worktree remove --force "$work/ref-src"
  ref_bin=$root/$work/ref
fi

convert() {  # dataset folder -> prints the -f list
  local ds=$1 dest=$2
  if [ ! -f "$dest/.files" ]; then
    rm -rf "$dest"
    case "$ds" in
      gspan_*) "$new_bin/murex-convert" gspan "$data/$ds"/*_graph.txt -o "$dest" --classes "$data/$ds"/*_label.txt >/dev/null ;;
      Chemical_340) "$new_bin/murex-convert" gspan "$data/$ds/$ds" -o "$dest" --classes "$data/$ds/${ds}_class" >/dev/null ;;
      *) "$new_bin/murex-convert" tu "$data/$ds" -o "$dest" >/dev/null ;;
    esac
    tail -n +2 "$dest/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd, > "$dest/.files"
    printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$dest/murex.ini"
  fi
  cat "$dest/.files"
}

run() {  # binary folder files d s b -> runs in folder; returns the status
  local bin=$1 dir=$2 files=$3 d=$4 s=$5 b=$6
  local classes
  classes=$(awk -F, '{print NF}' <<<"$files")
  rm -f "$dir/initial_status.out"
  (cd "$dir" && timeout "$limit" "$bin" -c "$classes" -f "$files" -d "$d" -s "$s" -b "$b" > stdout 2> stderr)
}

normalise() {  # run folder -> the files to compare, in folder/cmp
  local dir=$1
  mkdir -p "$dir/cmp"
  cp "$dir/stdout" "$dir/good_pair.out" "$dir/cmp/"
  awk 'NR==3{print "<date>"; next}{print}' "$dir/initial_status.out" > "$dir/cmp/initial_status.out"
  sed -E 's/[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?/<t>/g' "$dir/timelog.out" > "$dir/cmp/timelog.out"
}

status=0
printf '%-14s %-22s %-5s %-10s %-10s %s\n' dataset mode beam "ref s" "new s" result
for ds in $datasets; do
  if [ ! -d "$data/$ds" ]; then
    echo "$ds: not in $data, skipped"
    continue
  fi
  files=$(convert "$ds" "$work/data/$ds")
  for mode in "0 0 undirected-induced" "0 1 undirected-subgraph" "1 0 directed-induced" "1 1 directed-subgraph"; do
    set -- $mode
    d=$1 s=$2 name=$3
    for b in $beams; do
      for side in ref new; do
        dir="$work/runs/$ds-$d$s-$b/$side"
        rm -rf "$dir" && mkdir -p "$dir"
        cp "$work/data/$ds"/*.txt "$work/data/$ds/murex.ini" "$dir/"
      done
      base="$work/runs/$ds-$d$s-$b"
      t0=$(date +%s.%N)
      if ! run "$ref_bin/murex" "$base/ref" "$files" "$d" "$s" "$b"; then
        printf '%-14s %-22s %-5s %-10s %-10s %s\n' "$ds" "$name" "$b" "-" "-" "earlier build failed or timed out: not compared"
        continue
      fi
      t1=$(date +%s.%N)
      run "$new_bin/murex" "$base/new" "$files" "$d" "$s" "$b" || { echo "new build failed on $ds $name -b $b" >&2; status=1; continue; }
      t2=$(date +%s.%N)
      normalise "$base/ref"
      normalise "$base/new"
      if diff -rq "$base/ref/cmp" "$base/new/cmp" >/dev/null; then
        result=identical
      else
        result="DIFFERENT ($(diff -rq "$base/ref/cmp" "$base/new/cmp" | awk '{print $2}' | xargs -n1 basename | paste -sd' '))"
        status=1
      fi
      printf '%-14s %-22s %-5s %-10.3f %-10.3f %s\n' "$ds" "$name" "$b" "$(echo "$t1 - $t0" | bc)" "$(echo "$t2 - $t1" | bc)" "$result"
      rm -f "$base"/*/class_*.txt
    done
  done
done
exit $status
