# shellcheck shell=bash
# Helpers of the cdmg2csv-v2 tests, sourced after helpers.sh with
# build_dir and source_dir set: the command runs in a fresh work folder,
# its scratch folders land in a folder of the test's own, so that any left
# behind shows, and every run keeps what it printed.
# (build_dir, source_dir and scratch come from the test that sources this,
# and the paths set here are used there.)
# shellcheck disable=SC2154,SC2034

v2=$build_dir/cdmg2csv-v2
fixtures=$source_dir/tests/data/csmip_v2
example=$source_dir/examples/v2
expected=$example/expected-table.csv
export TMPDIR=$scratch/tmp
mkdir "$TMPDIR"
work=$scratch/work
mkdir "$work"
cd "$work" || exit 1

# run NAME ARGS...: runs cdmg2csv-v2, keeping NAME.out, NAME.err and
# NAME.status.
run() {
  local name=$1
  shift
  local status=0
  "$v2" "$@" >"$name.out" 2>"$name.err" </dev/null || status=$?
  echo "$status" >"$name.status"
}

expect_status() { # NAME STATUS
  [ "$(cat "$1.status")" = "$2" ] ||
    fail "$1: status $(cat "$1.status"), not $2; stderr: $(cat "$1.err")"
}

# expect_run NAME STATUS OUT ERR: the run printed exactly OUT on standard
# output and ERR on standard error (each one line, or empty for nothing)
# and ended with STATUS.
expect_run() {
  local name=$1 status=$2 out=$3 err=$4
  expect_status "$name" "$status"
  if [ -n "$out" ]; then
    expect_text "$name.out" "$name: standard output" "$out"
  else
    expect_text "$name.out" "$name: standard output"
  fi
  if [ -n "$err" ]; then
    expect_text "$name.err" "$name: standard error" "$err"
  else
    expect_text "$name.err" "$name: standard error"
  fi
}

# no_leftovers WHAT: no scratch folder and no staged table is left.
no_leftovers() {
  local left
  left=$(find "$TMPDIR" -mindepth 1 -print -quit)
  [ -z "$left" ] || fail "$1: scratch left behind: $left"
  left=$(find "$work" -name '.*.csv.*' -print -quit)
  [ -z "$left" ] || fail "$1: a staged table left behind: $left"
}

# all_metadata_valid WHAT: every metadata file the test's runs wrote (at
# least one) matches the schema in docs/.
all_metadata_valid() {
  local count
  count=$(find "$work" -name '*.json' -printf x | wc -c)
  [ "$count" -gt 0 ] || fail "$1: no metadata file to check"
  find "$work" -name '*.json' -print0 |
    xargs -0 -r /usr/bin/python3 "$source_dir/tests/shell/validate_metadata.py" \
      "$source_dir/docs/table-metadata.schema.json" >"$scratch/schema.txt" ||
    fail "$1: metadata that does not match the schema: $(cat "$scratch/schema.txt")"
}
