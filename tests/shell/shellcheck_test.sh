#!/usr/bin/env bash
# Every shell script of the project passes shellcheck: the set-up scripts,
# CI, cdmg2csv-plot, these tests and the benchmarks.
#   usage: shellcheck_test.sh SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
source_dir=$1
cd "$source_dir"
shellcheck -x scripts/* .ci/run src/plot/cdmg2csv-plot.in tests/shell/*.sh \
  bench/*.sh >"$scratch/report.txt" 2>&1 ||
  fail "shellcheck: $(cat "$scratch/report.txt")"
echo "$test_name: passed"
