#!/usr/bin/env bash
# Writes the run record (run_record.tsv) of the murex run that has just ended
# in FOLDER, as murex-mine and the Python package's mine() write it: each
# class file (in murex's -f order), murex.ini when there is one,
# initial_status.out and good_pair.out with its size, SHA-256 and, for
# good_pair.out, its number of patterns. murex-report checks the folder
# against it; in an undirected run it then takes the graphs the search lists
# for each pattern as holding it without a match.
#
#   bash bench/write_run_record.sh FOLDER CLASS_FILES   (CLASS_FILES as to murex's -f: a,b,...)
set -euo pipefail
folder=$1
files=$2
print() {  # ROLE NAME: ROLE<TAB>NAME<TAB>bytes=N<TAB>sha256=H
  printf '%s\t%s\tbytes=%s\tsha256=%s' "$1" "$2" "$(stat -c %s "$folder/$2")" "$(sha256sum < "$folder/$2" | cut -d' ' -f1)"
}
{
  echo "murex run record 1"
  echo "# What the run read and wrote; murex-report checks the run folder against it."
  for name in ${files//,/ }; do print class_file "$name"; echo; done
  if [ -f "$folder/murex.ini" ]; then print settings murex.ini; echo; fi
  print status initial_status.out; echo
  print good_pairs good_pair.out; printf '\tpatterns=%s\n' "$(grep -c '^evaluation= ' "$folder/good_pair.out" || true)"
} > "$folder/run_record.tsv.tmp"
mv "$folder/run_record.tsv.tmp" "$folder/run_record.tsv"
