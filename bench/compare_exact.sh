#!/usr/bin/env bash
# Checks that murex-report's exact support (and everything it writes from
# it) is unchanged between two builds: runs murex once per dataset and mode,
# then both builds' murex-report on the same run folder, and compares
# patterns.json, patterns.csv, occurrences.csv, occurrences_search.csv,
# report.html and the files under patterns/ byte for byte.
#
#   bash bench/compare_exact.sh REF_BUILD [NEW_BUILD] [--datasets "MUTAG ..."] [--modes "0:0 1:0"] [--beam 5] [--record]
#
# REF_BUILD and NEW_BUILD are build folders holding murex, murex-convert and
# murex-report (NEW_BUILD defaults to build/). Datasets (default: MUTAG
# PTC_MR Mutagenicity NCI1 AIDS) are read from ../shared/data/raw and
# converted with NEW_BUILD's murex-convert tu into /tmp/murex-compare-exact (or
# $MUREX_COMPARE_WORK);
# modes are -d:-s pairs of murex (default "0:0 1:0 0:1": undirected,
# directed, undirected induced); `#CEVALFUNC frequency 0.1`, `#GEVALFUNC
# info_gain 0.0`. Prints each report's wall time for both builds. Exit status
# 1 when any file differs.
#
# --record writes the run record after murex (bench/write_run_record.sh, as
# murex-mine does): both reports then check the folder against it, and in
# undirected modes a build that takes the search's graphs as holding their
# patterns without a match does so, so the comparison shows that this path
# gives the same files as a full match. Without it (the default) every
# listed graph is matched, which tests the matcher on all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
ref=""
new=build
datasets="MUTAG PTC_MR Mutagenicity NCI1 AIDS"
modes="0:0 1:0 0:1"
beam=5
record=no
while [ $# -gt 0 ]; do
  case "$1" in
    --record) record=yes; shift ;;
    --datasets) datasets=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    --beam) beam=$2; shift 2 ;;
    *) if [ -z "$ref" ]; then ref=$1; else new=$1; fi; shift ;;
  esac
done
[ -n "$ref" ] || { echo "usage: compare_exact.sh REF_BUILD [NEW_BUILD] [options]" >&2; exit 2; }
ref=$(realpath "$ref")
new=$(realpath "$new")
data=../shared/data/raw
[ -d "$data" ] || { echo "No datasets at $data: nothing to compare." >&2; exit 0; }
work=${MUREX_COMPARE_WORK:-/tmp/murex-compare-exact}  # another folder for runs side by side
mkdir -p "$work"
status=0
for ds in $datasets; do
  folder=$work/$ds
  if [ ! -f "$folder/graph_map.tsv" ]; then
    rm -rf "$folder"
    "$new/murex-convert" tu "$data/$ds" -o "$folder" >/dev/null
  fi
  printf '#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n' > "$folder/murex.ini"
  files=$(tail -n +2 "$folder/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd,)
  classes=$(awk -F, '{print NF}' <<<"$files")
  for mode in $modes; do
    d=${mode%:*}
    s=${mode#*:}
    rm -f "$folder/run_record.tsv"
    (cd "$folder" && "$ref/murex" -c "$classes" -f "$files" -d "$d" -s "$s" -b "$beam" >/dev/null)
    [ "$record" = yes ] && bash bench/write_run_record.sh "$folder" "$files"
    dummy=()
    [ "$d" = 3 ] && dummy=(--dummy-labels)
    for side in ref new; do
      build=$ref
      [ "$side" = new ] && build=$new
      rm -rf "$folder/report-$side"
      /usr/bin/time -f '%e' -o "$folder/time-$side" \
        "$build/murex-report" "$folder" -o "$folder/report-$side" --dot /nonexistent/dot "${dummy[@]}" \
        >/dev/null 2>"$folder/err-$side" || { echo "$ds -d $d -s $s: $side report failed"; cat "$folder/err-$side"; status=1; }
    done
    verdict=same
    for f in patterns.json patterns.csv occurrences.csv occurrences_search.csv report.html; do
      if ! cmp -s "$folder/report-ref/$f" "$folder/report-new/$f"; then
        verdict="DIFFERENT ($f)"
        status=1
      fi
    done
    if ! diff -rq "$folder/report-ref/patterns" "$folder/report-new/patterns" >/dev/null; then
      verdict="DIFFERENT (patterns/)"
      status=1
    fi
    patterns=$(grep -c '"pattern":' "$folder/report-new/patterns.json" || true)
    echo "$ds -d $d -s $s$([ "$record" = yes ] && echo ", run record"): $patterns patterns, report $(cat "$folder/time-ref") s (ref) vs $(cat "$folder/time-new") s (new): $verdict"
  done
done
exit $status
