#!/usr/bin/env bash
# cdmg2csv-v2 turns published V2 records (a station file, a folder or a .zip
# of one-channel files) into the tables cdmg2csv writes for their channels,
# chooses channels by station number, reports each table in the order of
# the records, and refuses what it cannot convert with a reason.
#   v2_convert_test.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
build_dir=$1
source_dir=$2
# shellcheck source=tests/shell/v2_helpers.sh
source "$(dirname "$0")/v2_helpers.sh"

readonly station_line="1 360 Deg, 3 90 Deg, 2 Up; acceleration in cm/s²; nt 2005; dt 0.010; peak 546.851 at 3.560 s, 467.279 at 4.210 s, 321.910 at 3.870 s"

# The station file converts to the table its generator worked out, which is
# also what cdmg2csv writes for its three channels by hand.
mkdir by-hand
cp "$example"/RRS-N41W.txt "$example"/RRS-S49W.txt "$example"/RRS-UP.txt by-hand/
(cd by-hand && echo table.csv | "$build_dir/cdmg2csv" >/dev/null)
expect_same "$expected" by-hand/table.csv "cdmg2csv by hand on the example"
cp "$example/example-station.v2" station.v2
run station station.v2
expect_run station 0 "./station.csv: $station_line" ""
expect_same by-hand/table.csv station.csv "the table of the station file"
no_leftovers station

# Beside the table, its metadata: exactly what the example's generator
# knows of the station, its channels and the table.
mkdir metadata
cp "$example/example-station.v2" metadata/
(cd metadata && run example -d tables example-station.v2)
expect_status metadata/example 0
expect_same "$example/expected-metadata.json" metadata/tables/example-station.json \
  "the metadata of the example"

# --summary: one row for each table made, in the order of the records,
# none for a record that failed; the same fields as the metadata.
cp "$example/example-station.v2" metadata/second.v2
head -c 170000 station.v2 >metadata/cut.v2
(cd metadata && run summary -j 2 -d summed --summary batch.csv \
  example-station.v2 cut.v2 second.v2)
expect_status metadata/summary 1
[ "$(wc -l <metadata/batch.csv)" -eq 3 ] ||
  fail "the summary does not hold a header and two rows: $(cat metadata/batch.csv)"
head -n 1 metadata/batch.csv | grep -q '^table,record,format,station,station_name,latitude,longitude,start_time,quantity,units,nt,dt,column2_station_channel,' ||
  fail "the summary's header row: $(head -n 1 metadata/batch.csv)"
sed -n '2p' metadata/batch.csv | grep -q '^summed/example-station.csv,example-station.v2,CSMIP V2,99999,"Synthetic Free-Field Station, made by make_v2_example.py",45.0,-120.0,"12/12/26, 10:34: 1.0 UTC",acceleration,cm/s²,2005,0.01,1,360 Deg,,example-station.v2,2005,-546.851,3.56,546.851,3.56,' ||
  fail "the summary's first row: $(sed -n 2p metadata/batch.csv)"
sed -n '3p' metadata/batch.csv | grep -q '^summed/second.csv,second.v2,' ||
  fail "the summary's second row: $(sed -n 3p metadata/batch.csv)"

# One-channel files, cut from the station file and renamed as a building's:
# channel 1 Up, channel 2 Long, channel 3 Tran, in files whose numbers are
# not the channel numbers and whose extensions differ in case.
one_channel() { # STATION_CHANNEL NEW_HEADER FILE
  awk -v want="$1" 'BEGIN { n = 1 } n == want { print } /^\/&/ { n++ }' \
    station.v2 | sed "1s/Chan  [0-9]: [0-9A-Za-z]* *[A-Za-z]*/$2/" >"$3"
}
mkdir building
one_channel 2 'Chan  1: Up        ' building/chan001.v2
one_channel 3 'Chan  3: Tran      ' building/chan002.v2
one_channel 1 'Chan  2: Long      ' building/CHAN003.V2
head -n 1 building/CHAN003.V2 | grep -q 'Chan  2: Long' ||
  fail "the fixture's record 1 was not renamed"
(cd building && zip -q ../building.zip chan001.v2 chan002.v2 CHAN003.V2)
run folder building
expect_status folder 0
expect_same "$expected" building.csv "the table of the folder"
run zipped -d from-zip building.zip
expect_run zipped 0 \
  "from-zip/building.csv: 2 Long, 3 Tran, 1 Up; acceleration in cm/s²; nt 2005; dt 0.010; peak 546.851 at 3.560 s, 467.279 at 4.210 s, 321.910 at 3.870 s" ""
expect_same "$expected" from-zip/building.csv "the table of the .zip"
no_leftovers "folder and .zip"

# The channels' files given as three records: each refused with the hint;
# named together with -r, one record, its table beside the first file.
run separate building/chan001.v2 building/chan002.v2
expect_status separate 1
expect_text separate.err "the refusals of one-channel records" \
  "cdmg2csv-v2: building/chan001.v2: 1 channel, vertical: 1 Up; a table needs three: put the record's one-channel files in a folder or a .zip, or name them together with -r NAME FILE..." \
  "cdmg2csv-v2: building/chan002.v2: 1 channel, not vertical: 3 Tran; a table needs three: put the record's one-channel files in a folder or a .zip, or name them together with -r NAME FILE..."
# Two of the three in a folder, or named together: too few, and no advice to
# put them together, as they are.
mkdir two-of-three
cp building/chan001.v2 building/chan002.v2 two-of-three/
run two-folder two-of-three
run two-named -r two building/chan001.v2 building/chan002.v2
expect_run two-folder 1 "" \
  "cdmg2csv-v2: two-of-three: 2 channels, 1 of them vertical: 1 Up, 3 Tran; a table needs three"
expect_run two-named 1 "" \
  "cdmg2csv-v2: two: 2 channels, 1 of them vertical: 1 Up, 3 Tran; a table needs three"
run together -r quake building/chan001.v2 building/chan002.v2 building/CHAN003.V2
expect_run together 0 \
  "building/quake.csv: 2 Long, 3 Tran, 1 Up; acceleration in cm/s²; nt 2005; dt 0.010; peak 546.851 at 3.560 s, 467.279 at 4.210 s, 321.910 at 3.870 s" ""
expect_same "$expected" building/quake.csv "the table of three files named together"
rm building/quake.csv

# Velocity and displacement: the blocks after the accelerations, each to a
# table of the same layout.
run velocity -q vel -d quantities station.v2
expect_run velocity 0 \
  "quantities/station.csv: 1 360 Deg, 3 90 Deg, 2 Up; velocity in cm/s; nt 2005; dt 0.010; peak 342.021 at 5.820 s, 309.241 at 5.090 s, 188.698 at 5.790 s" ""
expect_same "$example/expected-velocity-table.csv" quantities/station.csv \
  "the velocity table"
run displacement --quantity=dis -d quantities station.v2
expect_run displacement 0 \
  "quantities/station.csv: 1 360 Deg, 3 90 Deg, 2 Up; displacement in cm; nt 2005; dt 0.010; peak 559.239 at 8.060 s, 492.773 at 8.290 s, 314.658 at 7.910 s" ""
expect_same "$example/expected-displacement-table.csv" quantities/station.csv \
  "the displacement table"
awk '/points of veloc data/ { skip = 1 } /^\/&/ { skip = 0 } !skip' station.v2 \
  >accelerations-only.v2
run no-velocity -q vel accelerations-only.v2
expect_run no-velocity 1 "" \
  "cdmg2csv-v2: accelerations-only.v2: channel 1 (360 Deg, accelerations-only.v2) holds no velocity"

# Six channels: refused with the list, converted with -c; an unknown channel
# number is refused too.
{
  cat station.v2
  sed 's/Chan  1:/Chan  4:/; s/Chan  2:/Chan  5:/; s/Chan  3:/Chan  6:/' \
    station.v2
} >six.v2
readonly six_list="1 360 Deg, 2 Up, 3 90 Deg, 4 360 Deg, 5 Up, 6 90 Deg"
run six six.v2
expect_run six 1 "" \
  "cdmg2csv-v2: six.v2: 6 channels, 2 of them vertical; choose three with -c A,B,C: $six_list"
[ ! -e six.csv ] || fail "a table of six channels without -c"
run six-chosen six.v2 -c 4,6,5
expect_status six-chosen 0
expect_same "$expected" six.csv "the table of channels 4, 6 and 5"
rm six.csv
run six-unknown -c 4,9,5 six.v2
expect_run six-unknown 1 "" \
  "cdmg2csv-v2: six.v2: unknown channel number 9; its channels: $six_list"
[ ! -e six.csv ] || fail "a table with an unknown channel"
no_leftovers "six channels"

# A batch of four, one of them truncated in its third channel's samples:
# three tables, status 1, the bad record named with its reason, the lines
# in the order of the records.
mkdir batch
for name in first second third; do cp station.v2 "batch/$name.v2"; done
head -c 170000 station.v2 >batch/truncated.v2
run batch batch/first.v2 batch/truncated.v2 batch/second.v2 batch/third.v2
expect_status batch 1
expect_text batch.out "the summary lines of the batch" \
  "batch/first.csv: $station_line" "batch/second.csv: $station_line" \
  "batch/third.csv: $station_line"
expect_text batch.err "the report of the truncated record" \
  "cdmg2csv-v2: batch/truncated.v2: not a complete V2 file: channel 3 ends without its /& record"
for name in first second third; do
  expect_same "$expected" "batch/$name.csv" "the table of batch/$name.v2"
done
[ ! -e batch/truncated.csv ] || fail "a table of the truncated record"
no_leftovers batch

# A record that cdmg2csv itself refuses is named with the channel its report
# names and the first line of the report: here a sample of channel 3
# written as "1.5E".
awk 'BEGIN { n = 1 }
     n == 3 && caption && !done { $0 = "    1.5E  " substr($0, 11); done = 1 }
     n == 3 && /points of accel data/ { caption = 1 }
     /^\/&/ { n++ }
     { print }' station.v2 >exponent.v2
run exponent exponent.v2
expect_run exponent 1 "" \
  "cdmg2csv-v2: exponent.v2: channel 3 (90 Deg, exponent.v2): exponent field: incomprehensible list input"
no_leftovers exponent

# Names with blanks, into a folder that does not exist yet.
mkdir "with blanks"
cp station.v2 "with blanks/my station.v2"
run blanks -d "out dir/new" "with blanks/my station.v2"
expect_run blanks 0 "out dir/new/my station.csv: $station_line" ""
expect_same "$expected" "out dir/new/my station.csv" "the table named with blanks"

# One job or four: the same tables and the same standard output, in the
# order of the records.
cp building.zip zipped-building.zip
run one-job -j 1 -d same batch/first.v2 batch/second.v2 building zipped-building.zip
mv same one
run four-jobs --jobs=4 -d same batch/first.v2 batch/second.v2 building \
  zipped-building.zip
mv same four
expect_status one-job 0
expect_status four-jobs 0
expect_same one-job.out four-jobs.out "the summary lines of -j 1 and -j 4"
[ "$(wc -l <one-job.out)" -eq 4 ] || fail "-j 1 did not report four tables"
for table in one/*.csv; do
  expect_same "$table" "four/${table#one/}" "the table ${table#one/}"
done

# On a terminal, one line on standard error shows the progress, rewritten
# in place and erased before each summary line: nothing of it stays after
# the last one.
script -qec "$(printf '%q ' "$v2" -j 1 -d on-terminal batch/first.v2 batch/second.v2)" \
  /dev/null </dev/null >terminal.out
grep -qF $'\r\033[K0 of 2 records done, 0 failed, 0:00 elapsed' terminal.out ||
  fail "no progress line on a terminal: $(cat -A terminal.out)"
last=$(tail -n 1 terminal.out)
[ "${last##*$'\033[K'}" = $'on-terminal/second.csv: '"$station_line"$'\r' ] ||
  fail "the progress line stays at the end: $(cat -A terminal.out)"

# Published files: an upper-case station of about 1983 padded with Ctrl-Z,
# channels of different lengths, a peak that was changed after the header
# was written.
run old -d tables "$fixtures/old-upper-case-ctrl-z.v2"
expect_run old 0 \
  "tables/old-upper-case-ctrl-z.csv: 1 90 DEG, 3 360 DEG, 2 UP; location FREEFIELD; acceleration in cm/s²; nt 1737; dt .020; peak 236.010 at 4.580 s, 310.179 at 3.760 s, 278.689 at 3.540 s" ""
expect_same "$fixtures/old-upper-case-ctrl-z.expected.csv" \
  tables/old-upper-case-ctrl-z.csv "the table of the upper-case station"

cp "$fixtures/lengths-3251-3250-3250.v2" "$fixtures/lengths-3250-3250-3251.v2" .
run lengths -d tables lengths-3251-3250-3250.v2 lengths-3250-3250-3251.v2
expect_status lengths 0
expect_text lengths.out "the summary lines of channels of different lengths" \
  "tables/lengths-3251-3250-3250.csv: 1 360 Deg, 3 90 Deg, 2 Up; acceleration in cm/s²; nt 3250; dt 0.010; peak 395.875 at 3.990 s, 237.543 at 4.300 s, 186.518 at 4.190 s" \
  "tables/lengths-3250-3250-3251.csv: 1 360 Deg, 2 90 Deg, 3 Up; acceleration in cm/s²; nt 3250; dt 0.010; peak 281.113 at 4.380 s, 315.262 at 3.680 s, 334.454 at 3.820 s"
expect_text lengths.err "the warnings of channels of different lengths" \
  "cdmg2csv-v2: warning: lengths-3251-3250-3250.v2: the channels differ in length (1 has 3251, 3 has 3250, 2 has 3250 samples); the table holds the 3250 rows all three have and leaves out 1 sample of channel 1" \
  "cdmg2csv-v2: warning: lengths-3250-3250-3251.v2: the channels differ in length (1 has 3250, 2 has 3250, 3 has 3251 samples); the table holds the 3250 rows all three have and leaves out 1 sample of channel 3"
for name in lengths-3251-3250-3250 lengths-3250-3250-3251; do
  expect_same "$fixtures/$name.expected.csv" "tables/$name.csv" "the table of $name"
done

cp "$fixtures/tampered-peak.v2" .
run tampered -d tables tampered-peak.v2
expect_run tampered 0 \
  "tables/tampered-peak.csv: 1 360 Deg, 3 90 Deg, 2 Up; acceleration in cm/s²; nt 1500; dt 0.010; peak 454.907 at 4.300 s, 232.984 at 3.880 s, 194.026 at 3.780 s" \
  "cdmg2csv-v2: warning: tampered-peak.v2: channel 3 (90 Deg, tampered-peak.v2): its header gives the peak 222.984 at 3.880 s, the table 232.984 at 3.880 s"
expect_same "$fixtures/tampered-peak.expected.csv" tables/tampered-peak.csv \
  "the table of the tampered record"

# Refused before cdmg2csv runs: intervals that differ, and a sample count
# one more and one less than the block holds (one more used to take the
# next caption's count as a sample).
for name in mixed-intervals nt-one-more nt-one-less; do
  cp "$fixtures/$name.v2" .
done
run refused -d tables mixed-intervals.v2 nt-one-more.v2 nt-one-less.v2
expect_status refused 1
expect_text refused.out "the output of refused records"
expect_text refused.err "the refusals" \
  "cdmg2csv-v2: mixed-intervals.v2: the channels are sampled at different intervals (1 every 0.010 s, 3 every 0.005 s, 2 every 0.010 s); choose channels with one interval" \
  "cdmg2csv-v2: nt-one-more.v2: channel 2 (Up, nt-one-more.v2): its header gives nt 1002, but its acceleration block holds 1001 values" \
  "cdmg2csv-v2: nt-one-less.v2: channel 3 (90 Deg, nt-one-less.v2): its header gives nt 1000, but its acceleration block holds 1001 values"
for name in mixed-intervals nt-one-more nt-one-less; do
  [ ! -e "tables/$name.csv" ] || fail "a table of the refused $name"
done

# A bridge with two recorders whose Chan numbers repeat: -c names station
# channel numbers, several -c make one table each, -l lists the channels,
# and without -c the six channels are refused with their list. As a folder
# and as a .zip of it.
cp -r "$fixtures/bridge-two-recorders" bridge
(cd bridge && zip -q ../bridge.zip ./*)
readonly bridge_123="1 Up, 2 Long, 3 Tran; acceleration in cm/s²; nt 1200; dt 0.010; peak 347.716 at 4.340 s, 405.906 at 4.410 s, 453.700 at 3.710 s"
readonly bridge_465="4 Up, 6 Tran, 5 Long; location Bent 4: South Column, Grnd Level; acceleration in cm/s²; nt 1190; dt 0.010; peak 191.460 at 3.840 s, 253.107 at 3.780 s, 218.205 at 3.940 s"
for form in bridge bridge.zip; do
  run "$form-tables" -c 1,2,3 "$form" -c 4,6,5 -d "tables-$form"
  expect_status "$form-tables" 0
  expect_text "$form-tables.out" "the summary lines of $form" \
    "tables-$form/bridge_1-2-3.csv: $bridge_123" \
    "tables-$form/bridge_4-6-5.csv: $bridge_465"
  for chosen in 1-2-3 4-6-5; do
    expect_same "$fixtures/bridge-two-recorders_$chosen.expected.csv" \
      "tables-$form/bridge_$chosen.csv" "the table $chosen of $form"
  done
done
run bridge-one -c 4,6,5 bridge
expect_run bridge-one 0 "./bridge.csv: $bridge_465" ""
expect_same "$fixtures/bridge-two-recorders_4-6-5.expected.csv" bridge.csv \
  "the table of one -c"
run bridge-list bridge.zip --list -d listed
expect_status bridge-list 0
expect_text bridge-list.out "the listing of the bridge" \
  "bridge.zip: 1 Up; location Abutment 1, Grnd Level; nt 1200; dt 0.010; units cm/sec/sec; file chan001.v2" \
  "bridge.zip: 2 Long; location Abutment 1, Grnd Level; nt 1200; dt 0.010; units cm/sec/sec; file chan002.v2" \
  "bridge.zip: 3 Tran; location Abutment 1, Deck Level; nt 1200; dt 0.010; units cm/sec/sec; file chan003.v2" \
  "bridge.zip: 4 Up; location Bent 4: South Column, Grnd Level; recorder C1002 channel 1; nt 1190; dt 0.010; units cm/sec/sec; file chan004.v2" \
  "bridge.zip: 5 Long; location Bent 4: South Column, Grnd Level; recorder C1002 channel 2; nt 1190; dt 0.010; units cm/sec/sec; file chan005.v2" \
  "bridge.zip: 6 Tran; location Bent 4: South Column, Grnd Level; recorder C1002 channel 3; nt 1190; dt 0.010; units cm/sec/sec; file CHAN006.V2"
[ ! -e listed ] || fail "-l made a folder for tables"
run bridge-unchosen bridge
expect_run bridge-unchosen 1 "" \
  "cdmg2csv-v2: bridge: 6 channels, 2 of them vertical; choose three with -c A,B,C: 1 Up, 2 Long, 3 Tran, 4 Up, 5 Long, 6 Tran"
no_leftovers bridge

# Two files of one station channel number in a folder: refused, naming both.
mkdir twice
cp bridge/chan001.v2 bridge/chan002.v2 bridge/chan003.v2 twice/
sed 's/(Sta Chn: 4)/(Sta Chn: 2)/' bridge/chan004.v2 >twice/chan004.v2
run twice twice
expect_run twice 1 "" \
  "cdmg2csv-v2: twice: station channel 2 appears in chan002.v2 and in chan004.v2"

# The recipe for several machines, tried with this machine alone (":"):
# GNU parallel hands each machine a share of the records.
mkdir machines
for name in one two three; do cp station.v2 "machines/$name.v2"; done
echo : >machines/list
(cd machines && PATH=$build_dir:$PATH parallel --will-cite --sshloginfile list \
  -N 2 --transferfile '{}' --return '{.}.csv' --cleanup cdmg2csv-v2 '{}' ::: \
  ./*.v2 >../machines.out 2>../machines.err) ||
  fail "the recipe for several machines failed: $(cat machines.err)"
for name in one two three; do
  expect_same "$expected" "machines/$name.csv" "the table of $name.v2 by GNU parallel"
done
[ "$(wc -l <machines.out)" -eq 3 ] || fail "the recipe did not report three tables"

# Usage: --help prints it and succeeds; mistakes name themselves in full
# and print it, with status 2.
run help --help
expect_status help 0
head -n 1 help.out | grep -qxF 'usage: cdmg2csv-v2 [-d DIR] [-c A,B,C]... [-q acc|vel|dis] [-l] [-j N] RECORD...' ||
  fail "--help does not print the usage"
run version --version
expect_run version 0 "cdmg2csv-v2 $(sed -n 's/^project(cdmg2csv VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ""
while IFS='|' read -r name arguments message; do
  read -r -a words <<<"$arguments"
  run "$name" "${words[@]}"
  expect_status "$name" 2
  expect_text "$name.err" "the usage error $name" "cdmg2csv-v2: $message" \
    "$(head -n 2 help.out)"
done <<'CASES'
no-record||no record named
bad-jobs|-j 0 station.v2|-j takes a number of jobs from 1 to 1024
bad-channels|-c 1,2 station.v2|-c takes three station channel numbers: A,B,C
zero-channel|-c 0,1,2 station.v2|-c takes three station channel numbers: A,B,C
unknown-option|-x station.v2|unknown option -x
unknown-long-option|station.v2 --colour=red|unknown option --colour
missing-value|station.v2 -d|-d needs a value
missing-long-value|station.v2 --dir|--dir needs a value
missing-summary|station.v2 --summary|--summary needs a value
value-not-taken|--help=yes station.v2|--help takes no value
version-value|station.v2 --version=2|--version takes no value
grouped-unknown|--summary=s.csv -xl station.v2|unknown option -x
bad-quantity|-q acceleration station.v2|-q takes acc, vel or dis
two-names|-r a -r b x.AT2|-r may be given once: its files are one record
CASES
all_metadata_valid "the tables of this test"
echo "$test_name: passed"
