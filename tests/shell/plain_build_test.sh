#!/usr/bin/env bash
# A plain configure and build, as on a machine without GoogleTest, makes the
# programs only: the configure does not look for GoogleTest (made unfindable
# here, so that a required lookup would fail), the build makes no test, and
# the install puts the three commands and their manual pages in the prefix,
# where they convert the bundled examples.
#   plain_build_test.sh SOURCE_DIR
# shellcheck source=tests/shell/helpers.sh
source "$(dirname "$0")/helpers.sh"
source_dir=$1

build=$scratch/build
empty=$scratch/empty
mkdir "$empty"
cmake -S "$source_dir" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DGTest_DIR="$empty" -DGTEST_ROOT="$empty" \
  --trace-expand --trace-redirect="$scratch/trace.txt" >"$scratch/configure.log" 2>&1 ||
  fail "a plain configure failed: $(tail -n 20 "$scratch/configure.log")"
if found=$(grep -i 'find_package *( *gtest' "$scratch/trace.txt"); then
  fail "a plain configure looks for GoogleTest: $found"
fi

cmake --build "$build" -j2 >"$scratch/build.log" 2>&1 ||
  fail "a plain build failed: $(tail -n 20 "$scratch/build.log")"
for program in cdmg2csv cdmg2csv-v2 cdmg2csv-plot; do
  [ -x "$build/$program" ] || fail "a plain build did not make $program"
done
if made=$(find "$build" -type f -name '*_tests' | grep .); then
  fail "a plain build made tests: $made"
fi

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  fail "the install of a plain build failed: $(cat "$scratch/install.log")"
for command in cdmg2csv cdmg2csv-v2 cdmg2csv-plot; do
  [ -x "$prefix/bin/$command" ] || fail "no bin/$command in the prefix"
  [ -f "$prefix/share/man/man1/$command.1.gz" ] ||
    fail "no share/man/man1/$command.1.gz in the prefix"
done
convert_example "$prefix/bin/cdmg2csv" "$source_dir"
convert_v2_example "$prefix/bin/cdmg2csv-v2" "$source_dir"
echo "$test_name: passed"
