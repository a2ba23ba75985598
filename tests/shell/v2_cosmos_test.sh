#!/usr/bin/env bash
# cdmg2csv-v2 turns COSMOS v01.20 files (.V2c, .V1c: a file of several
# channels, a folder or .zip of one-channel files, files named with -r)
# into the tables their generator works out: values in g in cm/s², the
# interval from real-header value 62, velocity and displacement sections
# with -q; and refuses what it cannot convert, naming the channel.
#   v2_cosmos_test.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
build_dir=$1
source_dir=$2
# shellcheck source=tests/shell/v2_helpers.sh
source "$(dirname "$0")/v2_helpers.sh"
cosmos=$source_dir/tests/data/cosmos

readonly g_file=three-channels-g-8f9.6
readonly g_line="1 360 Deg, 3 90 Deg, 2 Up; location Free field; acceleration in cm/s²; nt 2005; dt 0.005; peak 236.047 at 4.585 s, 311.170 at 3.750 s, 278.689 at 3.540 s"
readonly folder_line="1 360 Deg, 2 90 Deg, 3 Up; location Free field; acceleration in cm/s²; nt 1500; dt 0.01; peak 347.716 at 4.340 s, 405.498 at 4.410 s, 453.700 at 3.710 s"

# Three channels in g, in (8f9.6) fields that touch: the table in cm/s²,
# with its metadata (compared as JSON: numbers as numbers).
cp "$cosmos/$g_file.v2c" .
run g -d tables "$g_file.v2c"
expect_run g 0 "tables/$g_file.csv: $g_line" ""
expect_same "$cosmos/$g_file.expected.csv" "tables/$g_file.csv" \
  "the table of the file in g"
/usr/bin/python3 -c 'import json, sys
sys.exit(json.load(open(sys.argv[1])) != json.load(open(sys.argv[2])))' \
  "$cosmos/$g_file.expected-metadata.json" "tables/$g_file.json" ||
  fail "the metadata of the file in g: $(cat "tables/$g_file.json")"
no_leftovers "the file in g"

# -l names the file's units and the table's.
run listing -l "$g_file.v2c"
expect_status listing 0
expect_text listing.out "the listing of the file in g" \
  "$g_file.v2c: 1 360 Deg; location Free field; nt 2005; dt 0.005; units g (the table in cm/s²); file $g_file.v2c" \
  "$g_file.v2c: 2 Up; location Free field; nt 2005; dt 0.005; units g (the table in cm/s²); file $g_file.v2c" \
  "$g_file.v2c: 3 90 Deg; location Free field; nt 2005; dt 0.005; units g (the table in cm/s²); file $g_file.v2c"

# Its velocity and displacement sections, each to a table.
run velocity -q vel -d quantities "$g_file.v2c"
expect_run velocity 0 \
  "quantities/$g_file.csv: 1 360 Deg, 3 90 Deg, 2 Up; location Free field; velocity in cm/s; nt 2005; dt 0.005; peak 94.473 at 4.775 s, 122.440 at 4.740 s, 109.128 at 4.755 s" ""
expect_same "$cosmos/$g_file-velocity.expected.csv" "quantities/$g_file.csv" \
  "the velocity table"
run displacement --quantity=dis -d quantities "$g_file.v2c"
expect_run displacement 0 \
  "quantities/$g_file.csv: 1 360 Deg, 3 90 Deg, 2 Up; location Free field; displacement in cm; nt 2005; dt 0.005; peak 73.162 at 6.355 s, 98.410 at 5.770 s, 86.273 at 6.010 s" ""
expect_same "$cosmos/$g_file-displacement.expected.csv" \
  "quantities/$g_file.csv" "the displacement table"

# Six channels: stations 4 to 6 on the recorder's channels 1 to 3 after
# stations 1 to 3; refused without -c, converted with it, and listed with
# the recorder's channel numbers.
{
  cat "$g_file.v2c"
  sed 's/Sta Chan   1:/Sta Chan   4:/; s/Sta Chan   2:/Sta Chan   5:/; s/Sta Chan   3:/Sta Chan   6:/' \
    "$g_file.v2c"
} >six.v2c
run six six.v2c
expect_run six 1 "" \
  "cdmg2csv-v2: six.v2c: 6 channels, 2 of them vertical; choose three with -c A,B,C: 1 360 Deg, 2 Up, 3 90 Deg, 4 360 Deg, 5 Up, 6 90 Deg"
run six-chosen -c 4,6,5 six.v2c
expect_run six-chosen 0 "./six.csv: ${g_line/1 360 Deg, 3 90 Deg, 2 Up/4 360 Deg, 6 90 Deg, 5 Up}" ""
expect_same "$cosmos/$g_file.expected.csv" six.csv "the table of channels 4, 6 and 5"
run six-listed -l six.v2c
expect_status six-listed 0
[ "$(sed -n 6p six-listed.out)" = "six.v2c: 6 90 Deg; location Free field; recorder channel 3; nt 2005; dt 0.005; units g (the table in cm/s²); file six.v2c" ] ||
  fail "the listing of channel 6: $(sed -n 6p six-listed.out)"

# One-channel files in (1E15.6) with CR-LF, extensions in either case: as a
# folder, as a .zip, and named together with -r; one alone is refused with
# the hint, and a quantity they do not hold is refused naming it.
cp -r "$cosmos/one-channel-files" folder
(cd folder && zip -q ../folder.zip chan001.v2c chan002.V2C chan003.v2c)
run folder folder
expect_run folder 0 "./folder.csv: $folder_line" ""
expect_same "$cosmos/one-channel-files.expected.csv" folder.csv \
  "the table of the folder"
run zipped -d from-zip folder.zip
expect_run zipped 0 "from-zip/folder.csv: $folder_line" ""
expect_same "$cosmos/one-channel-files.expected.csv" from-zip/folder.csv \
  "the table of the .zip"
run together -r quake folder/chan001.v2c folder/chan002.V2C folder/chan003.v2c
expect_run together 0 "folder/quake.csv: $folder_line" ""
expect_same "$cosmos/one-channel-files.expected.csv" folder/quake.csv \
  "the table of the files named together"
rm folder/quake.csv
run alone folder/chan003.v2c
expect_run alone 1 "" \
  "cdmg2csv-v2: folder/chan003.v2c: 1 channel, vertical: 3 Up; a table needs three: put the record's one-channel files in a folder or a .zip, or name them together with -r NAME FILE..."
run no-velocity -q vel folder
expect_run no-velocity 1 "" \
  "cdmg2csv-v2: folder: channel 1 (360 Deg, chan001.v2c) holds no velocity"
no_leftovers "one-channel files"

# Uncorrected accelerations (.V1c) coded H1, H2 and Up in (10F8.3); and a
# file whose real-header value 34 is not its interval (value 62 is).
cp "$cosmos/uncorrected-10F8.3.V1c" "$cosmos/interval-62-not-34.v2c" .
run others -d tables uncorrected-10F8.3.V1c interval-62-not-34.v2c
expect_status others 0
expect_text others.out "the summary lines of the uncorrected file and value 62" \
  "tables/uncorrected-10F8.3.csv: 2 H1, 3 H2, 1 Up; location Free field; acceleration in cm/s²; nt 1001; dt 0.02; peak 220.254 at 4.260 s, 276.281 at 3.680 s, 172.842 at 3.720 s" \
  "tables/interval-62-not-34.csv: 1 360 Deg, 3 90 Deg, 2 Up; location Free field; acceleration in cm/s²; nt 1200; dt 0.005; peak 454.907 at 4.300 s, 223.443 at 3.875 s, 194.026 at 3.780 s"
expect_text others.err "the standard error of the uncorrected file and value 62"
for name in uncorrected-10F8.3 interval-62-not-34; do
  expect_same "$cosmos/$name.expected.csv" "tables/$name.csv" "the table of $name"
done

# With the CSMIP V2 example in one batch of two workers: each in its
# format, in the order of the records.
cp "$example/example-station.v2" .
run mixed -j 2 -d mixed example-station.v2 "$g_file.v2c" folder.zip
expect_status mixed 0
expect_text mixed.out "the summary lines of a batch of both formats" \
  "mixed/example-station.csv: 1 360 Deg, 3 90 Deg, 2 Up; acceleration in cm/s²; nt 2005; dt 0.010; peak 546.851 at 3.560 s, 467.279 at 4.210 s, 321.910 at 3.870 s" \
  "mixed/$g_file.csv: $g_line" "mixed/folder.csv: $folder_line"
expect_same "$expected" mixed/example-station.csv "the V2 table of the batch"
expect_same "$cosmos/$g_file.expected.csv" "mixed/$g_file.csv" \
  "the COSMOS table of the batch"

# Refused, each naming the channel, and no table: counts one more and one
# less than the block holds, a data type it does not read, a file cut
# short, another format version, and units a table cannot be made from.
for name in nt-one-more nt-one-less raw-acceleration-counts; do
  cp "$cosmos/$name.v2c" .
done
head -n 320 "$g_file.v2c" >cut-short.v2c
sed '1s/v01\.20/v01.10/' "$g_file.v2c" >version-01.10.v2c
sed '50s|units=g\.     (02)|units=in/sec2(07),|' "$g_file.v2c" >inches.v2c
run refused -d tables nt-one-more.v2c nt-one-less.v2c \
  raw-acceleration-counts.v2c cut-short.v2c version-01.10.v2c inches.v2c
expect_status refused 1
expect_text refused.out "the output of refused records"
expect_text refused.err "the refusals" \
  "cdmg2csv-v2: nt-one-more.v2c: channel 2 (Up, nt-one-more.v2c): its header gives nt 1002, but its acceleration block holds 1001 values" \
  "cdmg2csv-v2: nt-one-less.v2c: channel 3 (90 Deg, nt-one-less.v2c): its header gives nt 1000, but its acceleration block holds 1001 values" \
  "cdmg2csv-v2: raw-acceleration-counts.v2c: channel 1 (360 deg, raw-acceleration-counts.v2c): line 1: its data type is \"Raw acceleration counts\"; cdmg2csv-v2 reads corrected and uncorrected acceleration, velocity and displacement" \
  "cdmg2csv-v2: cut-short.v2c: channel 1 (360 deg, cut-short.v2c): line 320: the file ends within the section of line 303" \
  "cdmg2csv-v2: version-01.10.v2c: channel 1 (360 deg, version-01.10.v2c): line 1: COSMOS format v01.10; cdmg2csv-v2 reads v01.20" \
  "cdmg2csv-v2: inches.v2c: channel 1 (360 Deg, inches.v2c): line 50: units in/sec2(07): a table of acceleration is made from cm/sec2 (04) or g (02)"
for name in nt-one-more nt-one-less raw-acceleration-counts cut-short \
  version-01.10 inches; do
  [ ! -e "tables/$name.csv" ] || fail "a table of the refused $name"
done
no_leftovers refused

all_metadata_valid "the tables of this test"
echo "$test_name: passed"
