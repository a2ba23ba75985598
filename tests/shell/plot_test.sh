#!/usr/bin/env bash
# cdmg2csv-plot draws the example's table as a PNG of the size it promises,
# under the table's name with .png when no PNG name is given, draws a table
# with fields of asterisks, handles names that start with "-" or "|" or hold
# "=", leaves out metadata that is not the table's with a warning, and
# refuses a missing, empty or foreign table, or a picture it cannot place,
# with a message and a non-zero status, leaving no file behind.
#   plot_test.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
# shellcheck source=tests/shell/plot_helpers.sh
source "$(dirname "$0")/plot_helpers.sh"
build_dir=$1
source_dir=$2
plot=$build_dir/cdmg2csv-plot

cd "$scratch" || exit 1
cp "$source_dir/tests/data/example/table.csv" example.csv

# The default name, and a name given.
"$plot" example.csv || fail "cdmg2csv-plot example.csv exited with status $?"
expect_picture example.png
mkdir pictures
"$plot" example.csv pictures/given.png || fail "cdmg2csv-plot with a PNG name failed"
expect_picture pictures/given.png
# An option after the table is an option, not the picture's name.
"$plot" example.csv --same-scale || fail "cdmg2csv-plot example.csv --same-scale failed"
[ ! -e --same-scale ] || fail "--same-scale after the table was taken for a name"

# Fields of asterisks and inf are gaps, and a column with no number at all
# is an empty panel; neither stops the plot.
sed '200,260s/^\(.\{8\}\).\{10\}/\1**********/; 600s/[^,]*$/       inf/' \
  example.csv >overflow.csv
grep -q '^  0.995,\*\*\*\*\*\*\*\*\*\*,' overflow.csv || fail "bad fixture"
"$plot" overflow.csv || fail "cdmg2csv-plot overflow.csv failed"
expect_picture overflow.png
sed 's/^\(.\{8\}\).\{10\}/\1**********/' example.csv >no-first-column.csv
"$plot" no-first-column.csv || fail "cdmg2csv-plot no-first-column.csv failed"
expect_picture no-first-column.png

# Names a careless script would take for an option, a pipe to gnuplot or an
# awk assignment.
cp example.csv ./-dash.csv
cp example.csv 'a=b.csv'
"$plot" --script pipe.gp -- -dash.csv '|pipe.png' 2>err.txt ||
  fail "cdmg2csv-plot -dash.csv failed"
expect_picture './|pipe.png'
# The script kept, run again without a name, draws the same file again.
rm './|pipe.png'
gnuplot pipe.gp 2>err.txt || fail "the kept script did not run: $(cat err.txt)"
expect_picture './|pipe.png'
"$plot" 'a=b.csv' </dev/null 2>err.txt || fail "cdmg2csv-plot a=b.csv failed"
expect_picture 'a=b.png'
[ ! -s err.txt ] || fail "cdmg2csv-plot warned: $(cat err.txt)"
rm ./-dash.csv './|pipe.png' pipe.gp 'a=b.csv' 'a=b.png'

# Metadata beside the table that is not of cdmg2csv-v2, or of another
# table: left out with a warning, the table drawn as one of cdmg2csv.
mkdir beside
cp example.csv beside/foreign.csv
echo '{"name": "something else"}' >beside/foreign.json
jq '.table.nt = 2004' "$source_dir/examples/v2/expected-metadata.json" \
  >beside/stale.json
cp example.csv beside/stale.csv
for name in foreign stale; do
  "$plot" --script "beside/$name.gp" "beside/$name.csv" 2>err.txt ||
    fail "cdmg2csv-plot beside/$name.csv failed: $(cat err.txt)"
  expect_picture "beside/$name.png"
  grep -qxF "title = '$name.csv: a table of cdmg2csv'" "beside/$name.gp" ||
    fail "beside/$name.csv was not drawn as a table of cdmg2csv"
  cp err.txt "beside/$name.err"
done
expect_text beside/foreign.err "the warning of foreign metadata" \
  "cdmg2csv-plot: warning: beside/foreign.json: not the metadata of a cdmg2csv-v2 table; the table is drawn without it"
expect_text beside/stale.err "the warning of stale metadata" \
  "cdmg2csv-plot: warning: beside/stale.json: gives 2004 rows, the table has 2005; the metadata is of another table, which is drawn without it"

# Refusals: arguments | the message on standard error. None leaves a file.
: >empty.csv
printf 'time,a,b,c\n' >header.csv
printf '  0.000,     0.114,    -3.372\n' >three-fields.csv
printf '*******,     0.114,    -3.372,     0.165\n' >no-time.csv
echo '{}' >example.json
cases=(
  "missing.csv missing.png|cdmg2csv-plot: missing.csv: no such file"
  "empty.csv empty.png|cdmg2csv-plot: empty.csv: the table is empty, there is nothing to plot"
  "header.csv header.png|cdmg2csv-plot: header.csv line 1: \"time\" is not a number of a table"
  "three-fields.csv three-fields.png|cdmg2csv-plot: three-fields.csv line 1: not a row of a cdmg2csv table"
  "no-time.csv no-time.png|cdmg2csv-plot: no-time.csv: no row has a time to plot"
  "example.csv example.csv|cdmg2csv-plot: example.csv: the picture would replace the table"
  "example.csv ./example.json|cdmg2csv-plot: ./example.json: the picture would replace the table's metadata"
  "example.csv pictures|cdmg2csv-plot: pictures: a folder; name the picture's file"
  "example.csv no-folder/x.png|cdmg2csv-plot: no-folder/x.png: cannot write the picture there; name a file in a folder that exists and can be written"
  "--script example.csv example.csv x.png|cdmg2csv-plot: example.csv: the script would replace the table"
)
for case in "${cases[@]}"; do
  IFS='|' read -r arguments message <<<"$case"
  read -r -a words <<<"$arguments"
  rm -f out.txt err.txt
  before=$(ls -AR)
  status=0
  "$plot" "${words[@]}" >out.txt 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "cdmg2csv-plot $arguments: status $status, not 1"
  expect_text err.txt "the refusal of $arguments" "$message"
  rm out.txt err.txt
  [ "$(ls -AR)" = "$before" ] || fail "cdmg2csv-plot $arguments left files behind"
done
cmp -s example.csv "$source_dir/tests/data/example/table.csv" ||
  fail "the table was changed"

# Usage errors: status 2, the mistake and the usage.
readonly usage='usage: cdmg2csv-plot [--same-scale] [--script FILE] TABLE [PNG]'
while IFS='|' read -r arguments message; do
  read -r -a words <<<"$arguments"
  status=0
  "$plot" "${words[@]}" >out.txt 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "cdmg2csv-plot $arguments: status $status, not 2"
  expect_text err.txt "the usage error of '$arguments'" \
    "cdmg2csv-plot: $message" "$usage"
done <<'CASES'
|no table named
--colour example.csv|unknown option --colour
--colour=red example.csv|unknown option --colour
--same-scale=yes example.csv|--same-scale takes no value
example.csv --script|--script needs a file name
--script= example.csv|--script needs a file name
a.csv b.png c.png|one table at a time: c.png is one too many
CASES
"$plot" --help >out.txt || fail "cdmg2csv-plot --help failed"
head -n 1 out.txt | grep -qxF "$usage" || fail "--help does not start with the usage"
"$plot" --version >out.txt || fail "cdmg2csv-plot --version failed"
expect_text out.txt "the version" "cdmg2csv-plot $(sed -n \
  's/^project(cdmg2csv VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
echo "$test_name: passed"
