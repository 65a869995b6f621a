#!/usr/bin/env bash
# The report page of a large run: its size, and how long headless Chromium
# takes to load it and to sort it, in the browser test's setting
# (tests/report/report_browser_test.cpp: the same flags, --dump-dom).
#
#   bash bench/report_page.sh [BUILD_DIR] [--dataset NCI1] [--support 0.02] [--beam 5] [--screenshot FILE.png] [--reuse]
#
# Converts the data set (murex-convert tu, into /tmp/murex-page/<dataset>),
# runs murex with `#CEVALFUNC frequency <support>` and `#GEVALFUNC info_gain
# 0.0`, then murex-report (its wall time and peak memory by /usr/bin/time),
# and prints report.html's size and, per order, the page's own timing: from
# the start of loading until the first page of rows is shown (data-ready-ms)
# and the sort itself (data-sort-ms), besides Chromium's whole wall time
# (start-up included). --screenshot saves a 1120x1640 PNG of the page as it
# opens. --reuse keeps the murex run of an earlier call (its folder must be
# there) and runs only murex-report and the browser.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
dataset=NCI1
support=0.02
beam=5
screenshot=
reuse=
while [ $# -gt 0 ]; do
  case "$1" in
    --dataset) dataset=$2; shift 2 ;;
    --support) support=$2; shift 2 ;;
    --beam) beam=$2; shift 2 ;;
    --screenshot) screenshot=$(realpath -m "$2"); shift 2 ;;
    --reuse) reuse=yes; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
data=../shared/data/raw/$dataset
[ -d "$data" ] || { echo "No $data: nothing to measure." >&2; exit 0; }
[ -x /usr/bin/chromium ] || { echo "No /usr/bin/chromium: nothing to measure." >&2; exit 0; }
build=$(realpath "$build")
folder=/tmp/murex-page/$dataset
if [ -z "$reuse" ] || [ ! -f "$folder/good_pair.out" ]; then
  rm -rf "$folder"
  "$build/murex-convert" tu "$data" -o "$folder" >/dev/null
  printf '#CEVALFUNC frequency %s\n#GEVALFUNC info_gain 0.0\n' "$support" > "$folder/murex.ini"
  files=$(tail -n +2 "$folder/graph_map.tsv" | cut -f1 | awk '!seen[$0]++' | paste -sd,)
  (cd "$folder" && "$build/murex" -c "$(awk -F, '{print NF}' <<<"$files")" -f "$files" -d 0 -s 1 -b "$beam" >/dev/null)
fi
(cd "$folder" && /usr/bin/time -f '%e s wall, %U s user, %S s system, %M KB peak' -o report.time \
  "$build/murex-report" . >/dev/null 2>report.err) || { cat "$folder/report.err"; exit 1; }
page=$folder/report/report.html
patterns=$(grep -c '^{"index"' "$page" || true)
echo "$dataset, frequency $support, beam $beam: $patterns patterns"
echo "murex-report: $(cat "$folder/report.time")"
echo "report.html: $(stat -c %s "$page") bytes; drawings: $(grep -c '<template id="drawing-' "$page" || true)"
chromium_flags=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync)
for order in score exact-score exact-support support-1 pattern; do
  profile=$(mktemp -d)
  start=$(date +%s.%N)
  /usr/bin/chromium "${chromium_flags[@]}" --user-data-dir="$profile/p" --dump-dom "file://$page#sort=$order" \
    > "$profile/dom.html" 2>/dev/null
  end=$(date +%s.%N)
  ready=$(grep -o 'data-ready-ms="[0-9]*"' "$profile/dom.html" | grep -o '[0-9]*' || echo '?')
  sorted=$(grep -o 'data-sort-ms="[0-9]*"' "$profile/dom.html" | grep -o '[0-9]*' || echo '?')
  errors=$(grep -o 'data-errors="[0-9]*"' "$profile/dom.html" | grep -o '[0-9]*' || echo '?')
  rows=$(grep -Eo '<tr class="pattern[^"]*" id="pattern-' "$profile/dom.html" | wc -l)
  printf 'sort=%-14s shown after %5s ms (sort %4s ms), %s rows, %s script errors; chromium %.2f s wall\n' \
    "$order" "$ready" "$sorted" "$rows" "$errors" "$(echo "$end - $start" | bc)"
  rm -rf "$profile"
done
if [ -n "$screenshot" ]; then
  profile=$(mktemp -d)
  /usr/bin/chromium "${chromium_flags[@]}" --user-data-dir="$profile/p" --hide-scrollbars \
    --window-size=1120,1640 --screenshot="$screenshot" "file://$page" >/dev/null 2>&1
  rm -rf "$profile"
  echo "screenshot: $screenshot"
fi
