#!/usr/bin/env bash
# Times cdmg2csv-v2 against cdmg2csv's own conversions, side by side in one
# run: one station record of three channels through the command against
# cdmg2csv alone on the same three channels (median of RUNS runs each,
# taken in turns), then a batch of RECORDS such records with one worker and
# with the default (one a processor) against the sum of their conversions.
#   bench/bench_v2_batch.sh BUILD_DIR [RECORDS [SAMPLES [RUNS]]]
# BUILD_DIR holds cdmg2csv and cdmg2csv-v2; RECORDS defaults to 200,
# SAMPLES (a channel) to 10,000 and RUNS to 21. Needs python3 for the
# generator.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
records=${2:-200}
samples=${3:-10000}
runs=${4:-21}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/cdmg2csv-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/records" "$work/by-hand"
python3 "$source_dir/examples/v2/make_v2_example.py" \
  --station "$work/station.v2" --samples "$samples"
for ((n = 1; n <= records; ++n)); do
  cp "$work/station.v2" "$work/records/station-$n.v2"
done
# The same three channels under the names cdmg2csv reads, in the table's
# column order: channel 1, channel 3, then the vertical channel 2.
awk -v into="$work/by-hand" 'BEGIN { n = 1 }
  { print > (into "/channel-" n ".v2") }
  /^\/&/ { close(into "/channel-" n ".v2"); n++ }' "$work/station.v2"
cp "$work/by-hand/channel-1.v2" "$work/by-hand/RRS-N41W.txt"
cp "$work/by-hand/channel-3.v2" "$work/by-hand/RRS-S49W.txt"
cp "$work/by-hand/channel-2.v2" "$work/by-hand/RRS-UP.txt"
echo table.csv >"$work/by-hand/name"

now() { date +%s%N; }

# by_hand: one conversion by cdmg2csv alone, in nanoseconds.
by_hand() {
  local start end
  start=$(now)
  (cd "$work/by-hand" && "$build_dir/cdmg2csv" <name >/dev/null)
  end=$(now)
  echo $((end - start))
}

# through_command ARGS...: one run of cdmg2csv-v2 on ARGS, in nanoseconds.
through_command() {
  local start end
  rm -rf "$work/out"
  start=$(now)
  "$build_dir/cdmg2csv-v2" -d "$work/out" "$@" >/dev/null
  end=$(now)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

hand_times=()
command_times=()
for ((run = 0; run < runs; ++run)); do
  hand_times+=("$(by_hand)")
  command_times+=("$(through_command "$work/station.v2")")
done
cmp -s "$work/by-hand/table.csv" "$work/out/station.csv" || {
  echo "the command's table differs from cdmg2csv's own" >&2
  exit 1
}
hand=$(printf '%s\n' "${hand_times[@]}" | median)
one_record=$(printf '%s\n' "${command_times[@]}" | median)

one_job=$(through_command -j 1 "$work"/records/*.v2)
all_jobs=$(through_command "$work"/records/*.v2)
tables=("$work"/out/*.csv)
[ ${#tables[@]} -eq "$records" ] || {
  echo "only ${#tables[@]} of $records tables" >&2
  exit 1
}
sum=$((hand * records))

printf 'one record of 3 channels x %d samples, median of %d runs\n' \
  "$samples" "$runs"
printf '  %-34s %9s ms\n' "cdmg2csv alone" "$(ms "$hand")"
printf '  %-34s %9s ms  (%s times)\n' "cdmg2csv-v2" "$(ms "$one_record")" \
  "$(ratio "$one_record" "$hand")"
printf '%d records, %d processors\n' "$records" "$(nproc)"
printf '  %-34s %9s ms\n' "sum of the conversions" "$(ms "$sum")"
printf '  %-34s %9s ms  (%s times the sum)\n' "cdmg2csv-v2 -j 1" \
  "$(ms "$one_job")" "$(ratio "$one_job" "$sum")"
printf '  %-34s %9s ms  (speed-up %s)\n' "cdmg2csv-v2, default (-j $(nproc))" \
  "$(ms "$all_jobs")" "$(ratio "$one_job" "$all_jobs")"
