#!/usr/bin/env bash
# murex-report's exact support alone, side by side: alternating runs of two
# builds' murex-report with -j 1 and no drawings on one run folder, then the
# medians of user and wall seconds and the new/old ratio of user time.
#
#   bash bench/matcher_speed.sh OLD_BIN_FOLDER NEW_BIN_FOLDER RUN_FOLDER [REPEAT]
#
# RUN_FOLDER holds a finished murex run (murex.ini, class files, good_pair.out);
# the reports go to RUN_FOLDER/report-old and report-new, and their
# patterns.json, patterns.csv and occurrences.csv are compared.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
run=$(realpath "$3")
repeat=${4:-3}
times=$(mktemp)
trap 'rm -f "$times"' EXIT
cd "$run"
for _ in $(seq "$repeat"); do
  for side in old new; do
    build=$old
    [ "$side" = new ] && build=$new
    /usr/bin/time -f "$side %e %U %M" -a -o "$times" \
      "$build/murex-report" . -o "report-$side" -j 1 --dot /nonexistent/dot --no-drawings >/dev/null 2>&1
  done
done
python3 - "$times" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    side, wall, user, kb = line.split()
    rows.setdefault(side, []).append((float(wall), float(user), int(kb)))
med = {s: [statistics.median(c) for c in zip(*r)] for s, r in rows.items()}
for s in ("old", "new"):
    w, u, k = med[s]
    print(f"{s}: {len(rows[s])} runs, median {u:.2f} s user, {w:.2f} s wall, {k/1024:.0f} MB; user runs {[r[1] for r in rows[s]]}")
print(f"new/old user: {med['new'][1] / med['old'][1]:.2f}")
PY
for f in patterns.json patterns.csv occurrences.csv; do
  cmp -s "report-old/$f" "report-new/$f" && echo "$f the same" || echo "$f DIFFERENT"
done
