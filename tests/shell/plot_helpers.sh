# shellcheck shell=bash
# Helpers of the cdmg2csv-plot tests, sourced after helpers.sh: the picture
# and the lines a run printed. (scratch comes from helpers.sh.)
# shellcheck disable=SC2154

readonly kWidth=1000 kHeight=900 # the picture's promised size, in pixels

# png_size FILE: prints "WIDTHxHEIGHT" from the PNG header, or fails when
# FILE is no PNG.
png_size() {
  [ "$(od -An -tx1 -N8 -- "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "$1 is not a PNG"
  local b
  read -r -a b < <(od -An -tu1 -j16 -N8 -- "$1")
  local width=$((b[0] * 16777216 + b[1] * 65536 + b[2] * 256 + b[3]))
  local height=$((b[4] * 16777216 + b[5] * 65536 + b[6] * 256 + b[7]))
  echo "${width}x$height"
}

# expect_picture FILE: FILE is a PNG of the promised size.
expect_picture() {
  [ -f "$1" ] || fail "no $1"
  local size
  size=$(png_size "$1")
  [ "$size" = "${kWidth}x$kHeight" ] ||
    fail "$1 is $size pixels, not ${kWidth}x$kHeight"
}

