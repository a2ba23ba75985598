#!/usr/bin/env bash
# cdmg2csv-plot as cmake --install puts it in a prefix draws the V2
# example's table: with the metadata beside it, the title names the station
# and the start time and each panel its channel, with the quantity and units
# of the metadata (acceleration, velocity); without it, what a table of
# cdmg2csv holds. --same-scale draws the three panels on one y range.
# The labels are read from the gnuplot script --script keeps, and the y
# ranges from that script run again.
#   plot_install_test.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
# shellcheck source=tests/shell/plot_helpers.sh
source "$(dirname "$0")/plot_helpers.sh"
build_dir=$1
source_dir=$2

prefix=$scratch/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" ||
  fail "cmake --install failed: $(cat "$scratch/install.log")"
plot=$prefix/bin/cdmg2csv-plot
[ -x "$plot" ] || fail "no bin/cdmg2csv-plot in the prefix"
cd "$scratch" || exit 1

# draw NAME ARGUMENTS...: runs the installed command, which must succeed
# in silence and draw a picture of the promised size, keeping its script as
# NAME.gp.
draw() {
  local name=$1
  shift
  local status=0
  "$plot" --script "$name.gp" "$@" >"$name.out" 2>"$name.err" || status=$?
  [ "$status" -eq 0 ] || fail "cdmg2csv-plot $*: status $status: $(cat "$name.err")"
  expect_text "$name.out" "the output of cdmg2csv-plot $*"
  expect_text "$name.err" "the standard error of cdmg2csv-plot $*"
}

# labels SCRIPT: the lines of SCRIPT that set the words of the picture.
labels() {
  grep -E '^(title|subtitle|ylabel|array panels\[3\]|scale_note) = ' "$1" |
    sed 's/^array panels\[3\] = /panels = /'
}

# y_ranges SCRIPT: the y range of each panel as SCRIPT draws it again,
# "low:high" a line.
y_ranges() {
  {
    cat "$1"
    echo 'do for [i = 1:3] { print sprintf("%g:%g", y_low[i], y_high[i]) }'
  } >"$scratch/probe.gp"
  gnuplot -c "$scratch/probe.gp" "$scratch/probe.png" 2>&1 ||
    fail "$1 does not draw again"
  expect_picture "$scratch/probe.png"
}

readonly example_labels=(
  "title = 'Station 99999: Synthetic Free-Field Station, made by make_v2_example.py (45.000°N, 120.000°W)'"
  "subtitle = 'record start 12/12/26, 10:34: 1.0 UTC  ·  acceleration, 2005 samples at 0.010 s  ·  from example-station.v2 (CSMIP V2)'"
  "scale_note = 'each panel on its own scale'"
  "ylabel = 'acceleration (cm/s²)'"
  "panels = ['column 2: channel 1, 360 Deg', 'column 3: channel 3, 90 Deg', 'column 4: channel 2, Up']"
)

# The example converted by the installed cdmg2csv-v2: table and metadata.
cp "$source_dir/examples/v2/example-station.v2" .
"$prefix/bin/cdmg2csv-v2" -d tables example-station.v2 >/dev/null ||
  fail "the installed cdmg2csv-v2 did not convert the example"
"$prefix/bin/cdmg2csv-v2" -q vel -d velocities example-station.v2 >/dev/null ||
  fail "the installed cdmg2csv-v2 did not convert the example's velocities"
[ -f tables/example-station.json ] || fail "no metadata beside the table"

# With the metadata: the station, the start time and the channels, each
# column's peak as the table writes it.
draw with tables/example-station.csv
expect_picture tables/example-station.png
labels with.gp >with.labels
expect_text with.labels "the labels drawn with the metadata" "${example_labels[@]}"
grep '^peak_value' with.gp >with.peaks
expect_text with.peaks "the peaks drawn" \
  'peak_value2 = "-546.851"; peak_time2 = "3.560"' \
  'peak_value3 = "-467.279"; peak_time3 = "4.210"' \
  'peak_value4 = "-321.910"; peak_time4 = "3.870"'

# The velocities: quantity and units from the metadata.
draw velocity velocities/example-station.csv velocity.png
expect_picture velocity.png
labels velocity.gp >velocity.labels
if ! grep -qxF "ylabel = 'velocity (cm/s)'" velocity.labels ||
  ! grep -qF "subtitle = 'record start 12/12/26, 10:34: 1.0 UTC  ·  velocity, 2005 samples at 0.010 s" velocity.labels; then
  fail "the velocity table is not labelled as velocity: $(cat velocity.labels)"
fi

# Without the metadata: the table as one of cdmg2csv, nothing invented.
mkdir alone
cp tables/example-station.csv alone/
draw without alone/example-station.csv
expect_picture alone/example-station.png
labels without.gp >without.labels
expect_text without.labels "the labels drawn without the metadata" \
  "title = 'example-station.csv: a table of cdmg2csv'" \
  "subtitle = 'no example-station.json beside it: station, channels and start time unknown  ·  columns as cdmg2csv makes them from CDMG files  ·  2005 rows'" \
  "scale_note = 'each panel on its own scale'" \
  "ylabel = 'acceleration (cm/s²)'" \
  "panels = ['column 2: first horizontal (RRS-N41W.txt)', 'column 3: second horizontal (RRS-S49W.txt)', 'column 4: vertical (RRS-UP.txt)']"

# On one scale: the same labels but for the note, and one y range for the
# three panels, symmetric about zero, round, past the largest peak
# (546.851); on their own scales, the panels' ranges differ.
draw same --same-scale tables/example-station.csv same.png
expect_picture same.png
labels same.gp >same.labels
expect_text same.labels "the labels drawn on one scale" \
  "${example_labels[@]:0:2}" "scale_note = 'the three panels on one scale'" \
  "${example_labels[@]:3}"
y_ranges same.gp >same.ranges
expect_text same.ranges "the y ranges on one scale" -600:600 -600:600 -600:600
y_ranges with.gp >with.ranges
[ "$(sort -u with.ranges | wc -l)" -eq 3 ] ||
  fail "the panels share a y range without --same-scale: $(cat with.ranges)"
cmp -s same.png tables/example-station.png && fail "--same-scale drew the same picture"
echo "$test_name: passed"
