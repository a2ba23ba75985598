#!/usr/bin/env bash
# cdmg2csv-v2 turns PEER NGA records (the .AT2 files of a folder or .zip, or
# named together with -r) into the tables cdmg2csv writes, accelerations in
# g written in cm/s²; the .VT2 and .DT2 files of a channel give -q vel and
# -q dis; it numbers the channels in file-name order and refuses a file cut
# short or holding more values than NPTS, naming both counts.
#   v2_peer_nga_test.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
build_dir=$1
source_dir=$2
# shellcheck source=tests/shell/v2_helpers.sh
source "$(dirname "$0")/v2_helpers.sh"

peer=$source_dir/tests/data/peer_nga

# The newer layout, a folder of three AT2 files: one table, the channels
# numbered in file-name order, in cm/s², with its metadata beside it.
cp -r "$peer/newer-line-4" .
run newer newer-line-4
expect_run newer 0 \
  "./newer-line-4.csv: 1 67, 2 337, 3 UP; acceleration in cm/s²; nt 1203; dt .0050; peak 236.125 at 4.585 s, 278.845 at 3.545 s, 310.481 at 3.755 s" ""
expect_same "$peer/newer-line-4.expected.csv" newer-line-4.csv \
  "the table of the newer layout"
/usr/bin/python3 - newer-line-4.json <<'EOF' || fail "the metadata of the newer layout"
import json, sys
m = json.load(open(sys.argv[1], encoding="utf-8"))
assert m["record"] == {"path": "newer-line-4", "format": "PEER NGA"}, m["record"]
assert m["station"] == {"code": None, "name": "Fortuna Synthetic Site",
                        "latitude": None, "longitude": None,
                        "start_time": None}, m["station"]
assert m["table"]["units"] == "cm/s\u00b2" and m["table"]["dt_text"] == ".0050"
assert [(c["station_channel"], c["orientation"], c["file"], c["header_peak"])
        for c in m["columns"]] == [
    (1, "67", "SYN0001_FORTUNA-067.AT2", None),
    (2, "337", "SYN0001_FORTUNA-337.AT2", None),
    (3, "UP", "SYN0001_FORTUNA-UP.AT2", None)], m["columns"]
assert m["warnings"] == []
EOF
run newer-list -l newer-line-4
expect_status newer-list 0
expect_text newer-list.out "the listing of the newer layout" \
  "newer-line-4: 1 67; nt 1203; dt .0050; units G (the table in cm/s²); file SYN0001_FORTUNA-067.AT2" \
  "newer-line-4: 2 337; nt 1203; dt .0050; units G (the table in cm/s²); file SYN0001_FORTUNA-337.AT2" \
  "newer-line-4: 3 UP; nt 1203; dt .0050; units G (the table in cm/s²); file SYN0001_FORTUNA-UP.AT2"
# -c takes the numbers of the file-name order.
run newer-chosen -c 3,1,2 -d chosen newer-line-4
expect_run newer-chosen 0 \
  "chosen/newer-line-4.csv: 3 UP, 1 67, 2 337; acceleration in cm/s²; nt 1203; dt .0050; peak 310.481 at 3.755 s, 236.125 at 4.585 s, 278.845 at 3.545 s" ""
awk -F, -v OFS=, '{ print $1, $4, $2, $3 }' "$peer/newer-line-4.expected.csv" \
  >chosen.expected.csv
expect_same chosen.expected.csv chosen/newer-line-4.csv "the table of -c 3,1,2"
no_leftovers "the newer layout"

# The older layout in a .zip that keeps its files in reverse name order:
# still numbered in name order, the vertical "DWN" last.
run older -d tables "$peer/older-line-4.zip"
expect_run older 0 \
  "tables/older-line-4.csv: 1 180 (USGS STATION 117), 2 270 (USGS STATION 117), 3 DWN; acceleration in cm/s²; nt 1731; dt 0.00500; peak 325.440 at 3.900 s, 378.846 at 3.705 s, 446.647 at 3.820 s" ""
expect_same "$peer/older-line-4.expected.csv" tables/older-line-4.csv \
  "the table of the older layout"

# Velocity and displacement: the .VT2 and .DT2 files of each channel (the
# vertical's extensions in lower case, known as vertical by its code HNZ).
readonly codes="1 HNE, 2 HNN, 3 HNZ"
for quantity in acceleration velocity displacement; do
  case $quantity in
  acceleration) option=acc units=cm/s² peaks="197.272 at 3.910 s, 237.487 at 3.990 s, 252.503 at 4.950 s" ;;
  velocity) option=vel units=cm/s peaks="115.291 at 6.020 s, 140.785 at 5.900 s, 189.843 at 5.190 s" ;;
  displacement) option=dis units=cm peaks="192.236 at 7.850 s, 234.251 at 7.850 s, 278.664 at 7.450 s" ;;
  esac
  run "$quantity" -q "$option" -d "$quantity" "$peer/velocity-displacement"
  expect_run "$quantity" 0 \
    "$quantity/velocity-displacement.csv: $codes; $quantity in $units; nt 1001; dt .0100; peak $peaks" ""
  expect_same "$peer/velocity-displacement_$quantity.expected.csv" \
    "$quantity/velocity-displacement.csv" "the $quantity table"
done
grep -q '"file": "SYN0002.HNZ.vt2"' velocity/velocity-displacement.json ||
  fail "the velocity metadata does not name the .VT2 file"
run list-displacement -l -q dis "$peer/velocity-displacement"
expect_status list-displacement 0
expect_text list-displacement.out "the listing of the displacements" \
  "$peer/velocity-displacement: 1 HNE; nt 1001; dt .0100; units CM; file SYN0002.HNE.DT2" \
  "$peer/velocity-displacement: 2 HNN; nt 1001; dt .0100; units CM; file SYN0002.HNN.DT2" \
  "$peer/velocity-displacement: 3 HNZ; nt 1001; dt .0100; units CM; file SYN0002.HNZ.dt2"
# A quantity the record does not hold is refused, naming it.
run no-velocity -q vel newer-line-4
expect_run no-velocity 1 "" \
  "cdmg2csv-v2: newer-line-4: channel 1 (67, SYN0001_FORTUNA-067.AT2) holds no velocity"
run list-no-velocity -l -q vel newer-line-4
expect_status list-no-velocity 0
expect_text list-no-velocity.out "the listing of a record without velocities" \
  "newer-line-4: 1 67; no velocity; dt .0050; file SYN0001_FORTUNA-067.AT2" \
  "newer-line-4: 2 337; no velocity; dt .0050; file SYN0001_FORTUNA-337.AT2" \
  "newer-line-4: 3 UP; no velocity; dt .0050; file SYN0001_FORTUNA-UP.AT2"
no_leftovers "velocity and displacement"

# Files named together, given out of name order: one record, numbered in
# name order (the vertical BHZ00 of quake-a is channel 1), its table beside
# the first file given.
cp -r "$peer/named-together" .
run together -r quake named-together/quake-c.AT2 named-together/quake-a.AT2 \
  named-together/quake-b.AT2
expect_run together 0 \
  "named-together/quake.csv: 2 BHE00, 3 BHN00, 1 BHZ00; acceleration in cm/s²; nt 1500; dt .0050; peak 347.721 at 4.345 s, 406.034 at 4.410 s, 282.114 at 4.240 s" ""
expect_same "$peer/named-together.expected.csv" named-together/quake.csv \
  "the table of files named together"

# Cut short and with more values than NPTS: refused alone and in a folder,
# naming the file, the component and both counts; no table.
cp "$peer/cut-short.AT2" "$peer/extra-values.AT2" .
run counts cut-short.AT2 extra-values.AT2
expect_status counts 1
expect_text counts.out "the output of the refusals of the counts"
expect_text counts.err "the refusals of the counts" \
  "cdmg2csv-v2: cut-short.AT2: component 337: cut short: line 4 gives NPTS 1203, but the file holds 1200 acceleration values; download the record again" \
  "cdmg2csv-v2: extra-values.AT2: component 337: line 4 gives NPTS 1200, but the file holds 1203 acceleration values, more than it states"
cp -r newer-line-4 truncated
cp cut-short.AT2 truncated/SYN0001_FORTUNA-337.AT2
run truncated truncated
expect_run truncated 1 "" \
  "cdmg2csv-v2: truncated: SYN0001_FORTUNA-337.AT2: component 337: cut short: line 4 gives NPTS 1203, but the file holds 1200 acceleration values; download the record again"
for table in truncated.csv cut-short.csv extra-values.csv; do
  [ ! -e "$table" ] || fail "a table of a file whose count is off: $table"
done

# CR-LF and LF alike: the newer folder with CR-LF line ends.
mkdir crlf
for file in newer-line-4/*.AT2; do
  sed 's/$/\r/' "$file" >"crlf/${file#newer-line-4/}"
done
run crlf crlf
expect_status crlf 0
expect_same "$peer/newer-line-4.expected.csv" crlf.csv "the table of CR-LF files"

# Two files with the same series of one channel: refused, not one dropped.
mkdir twice
cp newer-line-4/*.AT2 twice/
cp newer-line-4/SYN0001_FORTUNA-UP.AT2 twice/SYN0001_FORTUNA-UP.at2
run twice twice
expect_run twice 1 "" \
  "cdmg2csv-v2: twice: SYN0001_FORTUNA-UP.AT2 and SYN0001_FORTUNA-UP.at2 both hold the acceleration of one channel; keep one of them"
no_leftovers refusals

all_metadata_valid "PEER NGA tables"
echo "$test_name: passed"
