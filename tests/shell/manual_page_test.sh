#!/usr/bin/env bash
# The manual pages render without a warning from groff (and from mandoc's
# checker where mandoc is installed); cdmg2csv's has every section a reader
# looks for, and its example session is what the program really prints;
# the pages of cdmg2csv-v2 and cdmg2csv-plot describe exactly the long
# options their --help lists.
#   manual_page_test.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
build_dir=$1
source_dir=$2
page=$source_dir/man/cdmg2csv.1

for checked in "$page" "$source_dir/man/cdmg2csv-v2.1" \
  "$source_dir/man/cdmg2csv-plot.1"; do
  groff -man -ww -z "$checked" >"$scratch/groff.txt" 2>&1 ||
    fail "groff failed on $checked: $(cat "$scratch/groff.txt")"
  [ ! -s "$scratch/groff.txt" ] ||
    fail "groff warns on $checked: $(cat "$scratch/groff.txt")"
  if command -v mandoc >/dev/null; then
    mandoc -Tlint "$checked" >"$scratch/mandoc.txt" 2>&1 ||
      fail "mandoc -Tlint on $checked: $(cat "$scratch/mandoc.txt")"
    [ ! -s "$scratch/mandoc.txt" ] ||
      fail "mandoc -Tlint warns on $checked: $(cat "$scratch/mandoc.txt")"
  else
    echo "$test_name: mandoc is not installed; only groff checked $checked"
  fi
done

for section in NAME SYNOPSIS DESCRIPTION FILES 'EXIT STATUS' DIAGNOSTICS \
  NOTES EXAMPLES; do
  grep -qx "\\.SH \"\\?$section\"\\?" "$page" || fail "no $section section"
done

# The session under EXAMPLES, from "$ cdmg2csv" to the typed name, is the
# example's transcript (without the title records' trailing blanks) and the
# typed name; the "$ head -n 3" lines after it are the table's first rows.
sed -n '/^\.SH EXAMPLES/,$p' "$page" | sed -n '/^\.EX/,/^\.EE/p' |
  sed '1d; /^\.EE/,$d' | sed 's/\\-/-/g; s/\\&//g; s/\\e/\\/g' >"$scratch/session"
{
  echo '$ cdmg2csv'
  sed 's/ *$//' "$source_dir/tests/data/example/transcript.txt"
  echo example.csv
  echo '$ head -n 3 example.csv'
  head -n 3 "$source_dir/tests/data/example/table.csv"
} >"$scratch/expected-session"
expect_same "$scratch/expected-session" "$scratch/session" \
  "the session under EXAMPLES"

# long_options: the long options ("--name") in standard input, one a line,
# sorted.
long_options() {
  sed 's/\\-/-/g' | grep -o -e '--[a-z][a-z-]*' | sort -u
}
for command in cdmg2csv-v2 cdmg2csv-plot; do
  "$build_dir/$command" --help | long_options >"$scratch/help-options" ||
    fail "$command --help failed"
  sed -n '/^\.SH OPTIONS/,/^\.SH/p' "$source_dir/man/$command.1" |
    grep -E '^\.(B|BR|BI|TP)( |$)' | long_options >"$scratch/page-options"
  expect_same "$scratch/help-options" "$scratch/page-options" \
    "the long options of man/$command.1 (- --help lists, + the page)"
done
echo "$test_name: passed"
