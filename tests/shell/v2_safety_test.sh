#!/usr/bin/env bash
# cdmg2csv-v2 is safe with any input: a record's name is only ever a path,
# a table is staged with O_EXCL and renamed into place (never through a
# link, never onto a folder), tables that would share a path are refused
# before anything is converted, and a .zip can put no file anywhere nor
# fill the disk.
#   v2_safety_test.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
build_dir=$1
source_dir=$2
# shellcheck source=tests/shell/v2_helpers.sh
source "$(dirname "$0")/v2_helpers.sh"

readonly station_line="1 360 Deg, 3 90 Deg, 2 Up; acceleration in cm/s²; nt 2005; dt 0.010; peak 546.851 at 3.560 s, 467.279 at 4.210 s, 321.910 at 3.870 s"
cp "$example/example-station.v2" station.v2

# fingerprint FOLDER: every file under FOLDER with its checksum.
fingerprint() {
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}

# A record folder named "-delete" beside files that must survive: given
# after "--" or as "./-delete" it is a record like any other.
mkdir -- -delete keep
cp "$example"/RRS-*.txt keep/
awk 'BEGIN { n = 1 } { print > ("-delete/chan00" n ".v2") } /^\/&/ { close("-delete/chan00" n ".v2"); n++ }' \
  station.v2
fingerprint . >"$scratch/before.sums"
run dash-delete -- -delete
expect_run dash-delete 0 "./-delete.csv: $station_line" ""
expect_same "$expected" ./-delete.csv "the table of the folder -delete"
rm ./-delete.csv ./-delete.json
run dot-delete ./-delete
expect_run dot-delete 0 "./-delete.csv: $station_line" ""
rm ./-delete.csv ./-delete.json dash-delete.* dot-delete.*
fingerprint . >"$scratch/after.sums"
expect_same "$scratch/before.sums" "$scratch/after.sums" "the files beside the folder -delete"

# Names with a newline, quotes, a star, $(...), a leading dash and bytes
# that are not UTF-8: one record each, one table each, named after it.
# shellcheck disable=SC2016 # the $(...) is a name, never run
names=($'two\nlines' "it's \"quoted\"" 'star*' '$(touch hacked)' '-dash' \
  $'latin\xe9')
records=()
for name in "${names[@]}"; do
  cp station.v2 "./$name.v2"
  records+=("./$name.v2")
done
run odd-names -d odd -- "${records[@]}"
expect_status odd-names 0
[ ! -e hacked ] || fail "a name was run as a command"
lines=()
for name in "${names[@]}"; do
  expect_same "$expected" "odd/$name.csv" "the table of '$name'"
  lines+=("odd/$name.csv: $station_line")
done
expect_text odd-names.out "the summary lines of the odd names" "${lines[@]}"
[ "$(find odd -type f -name '*.csv' -printf x | wc -c)" -eq "${#names[@]}" ] ||
  fail "not one table for each odd name"

# The table's name taken by a folder: refused, the folder untouched. Taken
# by a symbolic link: the link is replaced by the table, its target kept.
mkdir -p placed/station.csv elsewhere
echo "not a table" >placed/station.csv/inside
run onto-folder -d placed station.v2
expect_run onto-folder 1 "" \
  "cdmg2csv-v2: station.v2: placed/station.csv is a folder; remove it or write the table elsewhere with -d DIR"
[ "$(cat placed/station.csv/inside)" = "not a table" ] ||
  fail "the folder in the table's place was changed"
rm -r placed/station.csv
echo "the link's target" >elsewhere/target.csv
ln -s ../elsewhere/target.csv placed/station.csv
run onto-link -d placed station.v2
expect_run onto-link 0 "placed/station.csv: $station_line" ""
[ ! -L placed/station.csv ] || fail "the link in the table's place was kept"
expect_same "$expected" placed/station.csv "the table that replaced a link"
[ "$(cat elsewhere/target.csv)" = "the link's target" ] ||
  fail "the table was written through the link"
no_leftovers "the table's place"

# Tables that would share a path are refused, every one of them, each
# naming the others; the rest of the batch goes on.
mkdir a b c
for folder in a b c; do cp station.v2 "$folder/st.v2"; done
cp station.v2 c/other.v2
run clash -d out a/st.v2 c/other.v2 b/st.v2 c/st.v2
expect_status clash 1
expect_text clash.out "the summary line of the record that does not clash" \
  "out/other.csv: $station_line"
expect_text clash.err "the refusals of the clashing records" \
  "cdmg2csv-v2: a/st.v2: its table out/st.csv would also be written for b/st.v2, c/st.v2; none of them is converted" \
  "cdmg2csv-v2: b/st.v2: its table out/st.csv would also be written for a/st.v2, c/st.v2; none of them is converted" \
  "cdmg2csv-v2: c/st.v2: its table out/st.csv would also be written for a/st.v2, b/st.v2; none of them is converted"
[ ! -e out/st.csv ] || fail "a clashing table was written"
run same-twice -c 1,2,3 -c 1,2,3 station.v2
expect_status same-twice 1
[ "$(wc -l <same-twice.err)" -eq 2 ] || fail "one -c given twice is not refused twice"

# A folder given as ".", "..", or with a trailing "/" names the table after
# itself.
mkdir -p quake/inner
cp a/st.v2 quake/st.v2
(cd quake && run dot .)
expect_run quake/dot 0 "./quake.csv: $station_line" ""
expect_same "$expected" quake/quake.csv "the table of ."
(cd quake/inner && run dot-dot -d .. ..)
expect_run quake/inner/dot-dot 0 "../quake.csv: $station_line" ""
run slash quake/
expect_run slash 0 "./quake.csv: $station_line" ""

# A .zip whose entries are named "../x.v2" and "/tmp/y.v2", with one that
# is a symbolic link: read in memory, nothing written anywhere else.
mkdir -p deep/down
cp "$fixtures/entry-names-escape.zip" deep/down/escape.zip
had_y=no
[ ! -e /tmp/y.v2 ] || had_y=yes
(cd deep/down && run escape escape.zip)
expect_run deep/down/escape 0 \
  "./escape.csv: 1 360 Deg, 3 90 Deg, 2 Up; acceleration in cm/s²; nt 1600; dt 0.005; peak 358.951 at 4.130 s, 196.058 at 3.865 s, 431.849 at 4.185 s" ""
expect_same "$fixtures/entry-names-escape.expected.csv" deep/down/escape.csv \
  "the table of the .zip with escaping names"
if [ -e deep/x.v2 ] || [ -e x.v2 ]; then fail "an entry was written outside"; fi
[ "$had_y" = yes ] || [ ! -e /tmp/y.v2 ] || fail "an entry was written to /tmp"
[ -z "$(find "$scratch" -name 'escaped.v2' -print -quit)" ] ||
  fail "the link entry was followed"
no_leftovers "the .zip with escaping names"

# An encrypted entry is refused with one line and no prompt; an entry that
# unpacks to more than 256 MiB is refused before it is read; a record file
# above the limit, a device and a file that is no record are refused.
mkdir secret
cp -- -delete/chan00*.v2 secret/
(cd secret && zip -q -P password ../encrypted.zip chan001.v2 chan002.v2 chan003.v2)
head -c 300000000 /dev/zero >huge.v2
zip -q -1 huge.zip huge.v2
rm huge.v2
truncate -s 300M big.v2
ln -s /dev/zero zero.v2
printf 'time,a,b,c\n0,1,2,3\n' >table.v2
run limits encrypted.zip huge.zip big.v2 zero.v2 table.v2 missing.v2
expect_status limits 1
expect_text limits.out "the output of records refused for their size or kind"
expect_text limits.err "the refusals for size and kind" \
  "cdmg2csv-v2: encrypted.zip: chan001.v2: encrypted; unpack the .zip with its password and give the folder instead" \
  "cdmg2csv-v2: huge.zip: huge.v2: unpacks to more than 256 MiB; not read" \
  "cdmg2csv-v2: big.v2: larger than 256 MiB; not a record file" \
  "cdmg2csv-v2: zero.v2: not a file or folder" \
  "cdmg2csv-v2: table.v2: not a record of a known format" \
  "cdmg2csv-v2: missing.v2: no such file or folder"
no_leftovers "records refused for their size or kind"
all_metadata_valid "the tables of this test"
echo "$test_name: passed"
