#!/usr/bin/env bash
# cdmg2csv-v2 stops the whole batch on an interrupt, a termination request
# or a hangup, however early it comes: status 130, 143 or 129, every table
# already placed whole and with its metadata (which matches the schema),
# nothing staged, no scratch left, and no worker or cdmg2csv still running
# once the command has ended.
#   v2_signal_test.sh BUILD_DIR SOURCE_DIR [RUNS]
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
build_dir=$1
source_dir=$2
runs=${3:-20}
# shellcheck source=tests/shell/v2_helpers.sh
source "$(dirname "$0")/v2_helpers.sh"

# Enough records that the batch is still at work when the last signal is
# sent, even on a busy machine.
readonly records=120
mkdir many placed-metadata
for ((n = 1; n <= records; ++n)); do
  cp "$example/example-station.v2" "many/r$n.v2"
done

# in_session SID: the processes of session SID still running (a zombie
# whose parent is gone waits only for init to reap it).
in_session() {
  local stat rest state
  for stat in /proc/[0-9]*/stat; do
    rest=$(cat "$stat" 2>/dev/null) || continue
    rest=${rest##*) }
    read -r state _ _ session _ <<<"$rest"
    [ "$session" != "$1" ] || [ "$state" = Z ] ||
      echo "${stat#/proc/}: $(cat "${stat%stat}comm" 2>/dev/null) $state"
  done
}

# stopped_batch WHAT SIGNAL STATUS DELAY TARGET: starts a batch in a session
# of its own, sends SIGNAL after DELAY seconds to TARGET ("group" as a
# terminal's Ctrl-C does, or "command" alone), and checks the ending.
stopped_batch() {
  local what=$1 signal=$2 expected_status=$3 delay=$4 target=$5
  rm -rf out
  # A job started with & ignores SIGINT; env gives the batch the default
  # action back, as a terminal would have it.
  setsid env --default-signal=INT "$v2" -j 2 -d out many/*.v2 \
    >batch.out 2>batch.err </dev/null &
  local batch=$!
  # The delay counts from the moment the command starts: until then the
  # signal would meet setsid and env, and the ignored SIGINT of a job.
  local tries
  for ((tries = 0; tries < 100000; ++tries)); do
    [ "$(cat "/proc/$batch/comm" 2>/dev/null)" != cdmg2csv-v2 ] || break
  done
  sleep "$delay"
  # On a busy machine the batch may be over before the signal is sent; the
  # status then tells.
  local sent=1
  if [ "$target" = group ]; then
    kill "-$signal" -- "-$batch" 2>/dev/null || sent=0
  else
    kill "-$signal" "$batch" 2>/dev/null || sent=0
  fi
  local status=0
  wait "$batch" || status=$?
  [ "$sent" -eq 1 ] ||
    fail "$what: the batch had ended (status $status) before the signal was sent: $(cat batch.err)"
  [ "$status" -eq "$expected_status" ] ||
    fail "$what: the batch ended with $status, not $expected_status: $(cat batch.err)"
  local left
  left=$(in_session "$batch")
  [ -z "$left" ] || fail "$what: still running after the batch ended: $left"
  local converted=0 table
  for table in out/*.csv; do
    [ -e "$table" ] || continue
    expect_same "$expected" "$table" "$what: the table $table"
    [ -f "${table%.csv}.json" ] || fail "$what: $table without its metadata"
    converted=$((converted + 1))
  done
  # The metadata appears with its table or not at all; kept for the schema.
  local metadata
  for metadata in out/*.json; do
    [ -e "$metadata" ] || continue
    [ -f "${metadata%.json}.csv" ] || fail "$what: $metadata without its table"
    cp "$metadata" "placed-metadata/$((++placed)).json"
  done
  [ "$converted" -lt "$records" ] || fail "$what: the batch ended before the signal"
  no_leftovers "$what"
  # Nothing goes on writing once the command has ended.
  sleep 0.2
  local after=0
  for table in out/*.csv; do
    [ -e "$table" ] && after=$((after + 1))
  done
  [ "$after" -eq "$converted" ] || fail "$what: tables appeared after the end"
}

placed=0
# Ctrl-C at any moment of the first tenth of a second, including the very
# first: never lost.
stopped_batch "an interrupt at once" INT 130 0 group
for ((run = 1; run <= runs; ++run)); do
  delay=0.$(printf '%03d' $((RANDOM % 100)))
  stopped_batch "an interrupt after $delay s" INT 130 "$delay" group
done
# A termination request or a hangup sent to the command alone stops its
# workers and their cdmg2csv too.
stopped_batch "a termination request" TERM 143 0.15 command
stopped_batch "a hangup" HUP 129 0.15 command
stopped_batch "a hangup of the session" HUP 129 0.05 group
if [ "$placed" -gt 0 ]; then
  all_metadata_valid "the metadata placed before a signal"
fi
echo "$test_name: passed"
