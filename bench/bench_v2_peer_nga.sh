#!/usr/bin/env bash
# Times cdmg2csv-v2 on a PEER NGA record against a CSMIP V2 record of the
# same size, side by side in one run: an AT2 triple (a folder of three
# files, accelerations in g) and a V2 station file, each of three channels
# of SAMPLES samples, through the command in turns; the median of RUNS runs
# of each, and their ratio. The PEER table is checked against the one its
# generator works out.
#   bench/bench_v2_peer_nga.sh BUILD_DIR [SAMPLES [RUNS]]
# BUILD_DIR holds cdmg2csv and cdmg2csv-v2; SAMPLES (a channel) defaults to
# 40,000 and RUNS to 21. Needs python3 for the generators.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
samples=${2:-40000}
runs=${3:-21}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/cdmg2csv-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$source_dir/examples/v2/make_v2_example.py" \
  --station "$work/station.v2" --samples "$samples"
python3 "$source_dir/tests/data/peer_nga/make_fixtures.py" \
  --folder "$work/peer" --samples "$samples" --expected "$work/peer.expected.csv"

now() { date +%s%N; }

# through_command RECORD: one run of cdmg2csv-v2 on RECORD, in nanoseconds.
through_command() {
  local start end
  rm -rf "$work/out"
  start=$(now)
  "$build_dir/cdmg2csv-v2" -d "$work/out" "$1" >/dev/null
  end=$(now)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

v2_times=()
peer_times=()
for ((run = 0; run < runs; ++run)); do
  v2_times+=("$(through_command "$work/station.v2")")
  peer_times+=("$(through_command "$work/peer")")
done
cmp -s "$work/peer.expected.csv" "$work/out/peer.csv" || {
  echo "the PEER NGA table differs from the one its generator works out" >&2
  exit 1
}
v2=$(printf '%s\n' "${v2_times[@]}" | median)
peer=$(printf '%s\n' "${peer_times[@]}" | median)

printf 'one record of 3 channels x %d samples, median of %d runs in turns\n' \
  "$samples" "$runs"
printf '  %-34s %9s ms\n' "CSMIP V2 station file" "$(ms "$v2")"
printf '  %-34s %9s ms  (%s times CSMIP V2)\n' "PEER NGA AT2 triple (g)" \
  "$(ms "$peer")" "$(ratio "$peer" "$v2")"
