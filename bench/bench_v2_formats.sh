#!/usr/bin/env bash
# Times cdmg2csv-v2 on one record of three channels in each format it reads
# against a CSMIP V2 record of the same size, side by side in one run: the
# median of RUNS runs each, the formats taken in turns within each run, so
# that a change in the machine's load falls on all of them alike. The goal
# is every format within 15 % of the CSMIP V2 time.
#   bench/bench_v2_formats.sh BUILD_DIR [SAMPLES [RUNS]]
# BUILD_DIR holds cdmg2csv and cdmg2csv-v2; SAMPLES (a channel) defaults to
# 40,000 and RUNS to 21. Needs python3 for the generators.
#
# A format is a function make_NAME FOLDER SAMPLES, which writes a record of
# three channels of SAMPLES samples into FOLDER (a file, or a folder of
# files) and prints its path, and one entry "LABEL|make_NAME" in `formats`.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
samples=${2:-40000}
runs=${3:-21}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
readonly goal=1.15

make_csmip_v2() {
  python3 "$source_dir/examples/v2/make_v2_example.py" \
    --station "$1/station.v2" --samples "$2"
  echo "$1/station.v2"
}

make_cosmos_g() {
  python3 "$source_dir/tests/data/cosmos/make_fixtures.py" \
    --record "$1/record-g.v2c" --samples "$2" --units g
  echo "$1/record-g.v2c"
}

make_cosmos_cm() {
  python3 "$source_dir/tests/data/cosmos/make_fixtures.py" \
    --record "$1/record-cm.v2c" --samples "$2" --units cm
  echo "$1/record-cm.v2c"
}

make_peer_nga() {
  python3 "$source_dir/tests/data/peer_nga/make_fixtures.py" \
    --folder "$1/peer" --samples "$2"
  echo "$1/peer"
}

# The formats, the yardstick first.
formats=(
  "CSMIP V2|make_csmip_v2"
  "COSMOS, g in (8f9.6)|make_cosmos_g"
  "COSMOS, cm/sec2 in (1E15.6)|make_cosmos_cm"
  "PEER NGA, AT2 triple in g|make_peer_nga"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/cdmg2csv-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

labels=()
records=()
for entry in "${formats[@]}"; do
  labels+=("${entry%%|*}")
  folder=$work/record-${#records[@]}
  mkdir "$folder"
  records+=("$("${entry#*|}" "$folder" "$samples")")
done

# through_command RECORD: one run of cdmg2csv-v2 on RECORD: its elapsed
# time and the processor time of the command and the processes it ran
# (user and system), in milliseconds, on one line; its table must have a
# row for each sample. On a machine shared with other work the processor
# time is the steadier of the two.
through_command() {
  local tables timing
  rm -rf "$work/out"
  timing=$({
    TIMEFORMAT='%3R %3U %3S'
    time "$build_dir/cdmg2csv-v2" -d "$work/out" "$1" >/dev/null
  } 2>&1)
  tables=("$work"/out/*.csv)
  if [ ${#tables[@]} -ne 1 ] || [ "$(wc -l <"${tables[0]}")" -ne "$samples" ]; then
    echo "$1: no table of $samples rows" >&2
    exit 1
  fi
  awk '{ printf "%.0f %.0f\n", $1 * 1000, ($2 + $3) * 1000 }' <<<"$timing"
}

# median N: the median of column N of the lines read.
median() {
  awk -v n="$1" '{ print $n }' | sort -n |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() {
  awk -v r="$1" -v g="$goal" 'BEGIN { print (r <= g ? "within" : "OVER") }'
}

# The times of format i, one run a line, in "$work/times-i".
for ((run = 0; run < runs; ++run)); do
  for i in "${!records[@]}"; do
    through_command "${records[i]}" >>"$work/times-$i"
  done
done

printf 'one record of 3 channels x %d samples through cdmg2csv-v2, median of %d runs (goal: %s times %s)\n' \
  "$samples" "$runs" "$goal" "${labels[0]}"
printf '  %-30s %10s %7s %10s %7s\n' "" "elapsed" "ratio" "processor" "ratio"
for i in "${!records[@]}"; do
  elapsed=$(median 1 <"$work/times-$i")
  processor=$(median 2 <"$work/times-$i")
  if [ "$i" -eq 0 ]; then
    base_elapsed=$elapsed
    base_processor=$processor
  fi
  elapsed_ratio=$(ratio "$elapsed" "$base_elapsed")
  processor_ratio=$(ratio "$processor" "$base_processor")
  printf '  %-30s %7s ms %7s %7s ms %7s  %s\n' "${labels[i]}" "$elapsed" \
    "$elapsed_ratio" "$processor" "$processor_ratio" \
    "$(verdict "$elapsed_ratio"), $(verdict "$processor_ratio")"
done
