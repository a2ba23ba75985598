#!/usr/bin/env python3
"""Writes the COSMOS test fixtures of cdmg2csv-v2 into this folder: synthetic
files in the COSMOS v01.20 layout as the data centres publish .V2c and .V1c
files, each showing one fact of published files (values in g that touch in
(8f9.6) fields, one value a line in (1E15.6) with CR-LF, velocity and
displacement sections, an interval in real-header value 62 that value 34
does not give, ...) or one fault the command must refuse.

The line numbers, header values and words come from the C++ header that
describes the layout (src/v2/formats/cosmos_layout.hpp), so this writer and
the reader agree. For each fixture that converts, the expected table is
worked out here from the text written, as the command and cdmg2csv make it,
never by the program: a value in cm/sec2, cm/sec or cm is read from its
text; a value in g is multiplied by standard gravity in double precision
and written with 9 significant digits, and that text is read; reading is
the nearest double, then the nearest single-precision value; the table
shows the exact single-precision value rounded to three decimals, no sign
on a value that rounds to zero, at time (k - 1) * dt rounded once to single
precision, dt being real-header value 62 over 1000, written with 9
significant digits and read likewise. facts.json holds what the tests need
beside the tables; README.md says what each fixture shows.

The motion is made up; it is not a recording. Run again for the same bytes.

With --record PATH --samples N [--units g|cm] it writes only one record of
three channels of N samples a channel at PATH, for the benchmark.
"""
import argparse
import dataclasses
import decimal
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "examples", "v2"))
sys.dont_write_bytecode = True         # nothing left beside the example

import make_v2_example as v2  # noqa: E402

LAYOUT_HEADER = os.path.join(ROOT, "src", "v2", "formats", "cosmos_layout.hpp")
COSMOS = v2.read_constants(LAYOUT_HEADER)


def read_double(name):
    """A `inline constexpr double kName = LITERAL;` of the layout header."""
    with open(LAYOUT_HEADER, encoding="utf-8") as f:
        found = re.search(r"inline constexpr double %s = ([-0-9.eE+]+);"
                          % name, f.read())
    return float(found.group(1))


GRAVITY = read_double("kStandardGravity")      # cm/s/s in one g
UNKNOWN_REAL = read_double("kUnknownReal")
UNKNOWN_INTEGER = COSMOS.kUnknownInteger
REAL = "%.6f"                                  # a real-header value
COMPUTED_DIGITS = 9                            # a value worked out in a
                                               # change of units
NOTE = "Record is not a recording: test fixture for cdmg2csv-v2"

# The units of a data line: the name, as the units field writes it before
# the code, and the code. Published forms: "units=cm/sec2(04),Format=" and
# "units=g.     (02)Format=".
UNITS = {
    "cm/sec2": ("cm/sec2", COSMOS.kUnitsCmPerSec2, ","),
    "g": ("g.     ", COSMOS.kUnitsG, ""),
    "cm/sec": ("cm/sec", COSMOS.kUnitsCmPerSec, ","),
    "cm": ("cm", COSMOS.kUnitsCm, ","),
}
QUANTITY_WORDS = {"accel": "acceleration", "veloc": "velocity",
                  "displ": "displacement"}
DATA_TYPES = {"veloc": "Velocity", "displ": "Displacement"}


@dataclasses.dataclass(frozen=True)
class Station:
    """What the channels of one record share."""
    number: int = 99800
    name: str = "Synthetic COSMOS Station, made by make_fixtures.py"
    latitude: float = 45.0
    longitude: float = -120.0
    start_time: str = "12/12/2026, 10:34:01.000 UTC"


@dataclasses.dataclass(frozen=True)
class Format:
    """A Fortran format (nKw.d): n values a line in fields of w columns."""
    per_line: int
    kind: str                          # "f", "F", "E"
    width: int
    decimals: int

    @property
    def text(self):
        return "(%d%s%d.%d)" % (self.per_line, self.kind, self.width,
                                self.decimals)


@dataclasses.dataclass(frozen=True)
class Channel:
    """One station channel and how its sections are written."""
    number: int                        # "Sta Chan N" on line 9
    words: str                         # its orientation on line 9
    code: int                          # integer-header value 54
    accelerations: tuple               # cm/s/s, before rounding to fields
    units: str = "cm/sec2"             # of the accelerations: or "g"
    data_format: Format = Format(1, "E", 15, 6)
    later_format: Format = Format(8, "f", 10, 4)   # velocity, displacement
    later: bool = False                # velocity and displacement sections
    interval_ms: float = 10.0          # real-header value 62
    value_34: float = None             # real-header value 34, or unknown
    location: str = "Free field"
    data_type: str = "Corrected acceleration"
    recorder_channel: int = None       # "(Rcrdr Chan N)", else the number

    @property
    def nt(self):
        return len(self.accelerations)

    @property
    def dt(self):
        return self.interval_ms / COSMOS.kMillisecondsPerSecond


@dataclasses.dataclass
class Section:
    """A section as written: its lines (no line ends), the text of each
    value, the table's values (as text the converter reads), the count its
    data line states, and its peak and time as real values 64 and 65."""
    lines: list
    texts: list
    table_texts: list
    stated: int
    peak: tuple


def fortran_e(value, width, decimals):
    """`value` as Fortran's Ew.d writes it: 0.ddddddE+ee, right-aligned."""
    number = decimal.Decimal(value)
    step = decimal.Decimal(1).scaleb(-decimals)
    if number == 0:
        mantissa, exponent = decimal.Decimal(0).quantize(step), 0
    else:
        exponent = number.adjusted() + 1
        mantissa = number.scaleb(-exponent).quantize(step,
                                                     decimal.ROUND_HALF_EVEN)
        if abs(mantissa) >= 1:
            exponent += 1
            mantissa = number.scaleb(-exponent).quantize(
                step, decimal.ROUND_HALF_EVEN)
    out = "%s%sE%+03d" % ("-" if mantissa < 0 else "", abs(mantissa),
                          exponent)
    return out.rjust(width)


def field_text(value, fmt):
    """A value in one field of the format; it must fit."""
    if fmt.kind.upper() == "E":
        out = fortran_e(value, fmt.width, fmt.decimals)
    else:
        out = "%*.*f" % (fmt.width, fmt.decimals, value)
    if len(out) > fmt.width:
        raise ValueError("%s does not fit a field of %d columns"
                         % (out, fmt.width))
    return out


def value_lines(texts, fmt):
    """The fields, per_line a line, touching; the last line short."""
    return ["".join(texts[i:i + fmt.per_line])
            for i in range(0, len(texts), fmt.per_line)]


def computed(value):
    """A value worked out in double precision, as the command writes it."""
    return "%.*g" % (COMPUTED_DIGITS, value)


def peak(values, dt):
    """The value of largest absolute value (the first of equals), as its
    text, and its time k * dt."""
    k = max(range(len(values)),
            key=lambda i: (abs(decimal.Decimal(values[i])), -i))
    return values[k], k * dt


def header_lines(words, values, per_line, width, render, fmt_text):
    """A header's line and its values."""
    lines = ["%4d %s %3d lines, Format= %s"
             % (len(values), words, -(-len(values) // per_line), fmt_text)]
    for i in range(0, len(values), per_line):
        lines.append("".join(render(v).rjust(width)
                             for v in values[i:i + per_line]))
    return lines


def section(place, channel, block, values, units, fmt, out_type=None):
    """The lines of one section: the text lines, the headers, the comments,
    the data line, the values and the End-of-data line."""
    texts = [field_text(v, fmt) for v in values]
    stripped = [t.strip() for t in texts]
    factor = GRAVITY if units == "g" else None
    table_texts = [computed(float(t) * factor) if factor else t
                   for t in stripped]
    peak_text, peak_time = peak(stripped, channel.dt)

    data_type = out_type or (channel.data_type if block == "accel"
                             else DATA_TYPES[block])
    text = {}
    text[1] = "%s(Format v%s %s %d %s Src: make_fixtures.py" % (
        data_type.ljust(COSMOS.kTypeColumns + 1), COSMOS.kVersion,
        COSMOS.kWithWord, COSMOS.kTextLines, COSMOS.kTextLinesWords)
    text[2] = "Synthetic Earthquake          Dec 12, 2026 10:33 UTC"
    text[3] = "Hypocenter: 45.100   -120.200   H= 10km M=6.0"
    text[4] = "Origin: 12/12/2026, 10:33:55.0 UTC"
    text[COSMOS.kStationLine] = "%s 05- %5d  %sCE-%5d  CGS  %s" % (
        COSMOS.kStationNumberWords, place.number, COSMOS.kStationCodeWord,
        place.number, place.name)
    text[6] = "Coords: %.4f %.4f   Site geology: synthetic" % (
        place.latitude, place.longitude)
    text[7] = "Recorder: Synth s/n: 0001 (  3 Chns of   3 at Sta) " \
              "Sensor: synthetic"
    text[COSMOS.kStartTimeLine] = "%s%s (Q=5) RcrdId:%5d-S0001-26345.12" % (
        COSMOS.kStartTimeWords, place.start_time, place.number)
    recorder = channel.recorder_channel or channel.number
    text[COSMOS.kChannelLine] = "%s%4d: %s %s %2d) %s %s" % (
        COSMOS.kStationChannelWords, channel.number, channel.words,
        COSMOS.kRecorderChannelWords, recorder, COSMOS.kLocationWord,
        channel.location)
    text[10] = "Raw record length = %7.3f sec, Uncor max = -999.000 g" % (
        len(values) * channel.dt)
    text[11] = "Processed: 12/13/26   make_fixtures.py"
    text[12] = NOTE
    text[COSMOS.kUnknownLine] = (
        "Values used when parameter or data value is %s   %d, %.2f"
        % (COSMOS.kUnknownWords, UNKNOWN_INTEGER, UNKNOWN_REAL))
    assert sorted(text) == list(range(1, COSMOS.kTextLines + 1))
    lines = [text[n] for n in sorted(text)]

    integers = [UNKNOWN_INTEGER] * COSMOS.kIntegerValues
    integers[COSMOS.kOrientationValue - 1] = channel.code
    lines += header_lines(COSMOS.kIntegerHeaderWords, integers,
                          COSMOS.kIntegerValues // COSMOS.kIntegerLines, 8,
                          str, COSMOS.kIntegerFormat)
    reals = [UNKNOWN_REAL] * COSMOS.kRealValues
    reals[COSMOS.kLatitudeValue - 1] = place.latitude
    reals[COSMOS.kLongitudeValue - 1] = place.longitude
    if channel.value_34 is not None:
        reals[COSMOS.kNotIntervalValue - 1] = channel.value_34
    reals[COSMOS.kIntervalValue - 1] = channel.interval_ms
    reals[COSMOS.kPeakValue - 1] = float(peak_text)
    reals[COSMOS.kPeakTimeValue - 1] = peak_time
    lines += header_lines(COSMOS.kRealHeaderWords, reals,
                          COSMOS.kRealValues // COSMOS.kRealLines, 15,
                          lambda v: REAL % v, COSMOS.kRealFormat)
    comments = ["| Synthetic motion, made by make_fixtures.py",
                "| " + NOTE,
                "| Sensor and filter: none"]
    lines.append('%4d %s, each starting with a "%s":'
                 % (len(comments), COSMOS.kCommentWords, COSMOS.kCommentMark))
    lines += comments
    name, code, comma = UNITS[units]
    lines.append("%8d %s pts, approx  %d secs, %s%s(%02d)%s%s%s" % (
        len(values), QUANTITY_WORDS[block], round(len(values) * channel.dt),
        COSMOS.kUnitsWords, name, code, comma, COSMOS.kFormatEquals,
        fmt.text))
    lines += value_lines(texts, fmt)
    lines.append("%s %2d %s" % (COSMOS.kEndOfData, channel.number,
                                QUANTITY_WORDS[block]))
    # The peak and its time as the real header gives them.
    return Section(lines, stripped, table_texts, len(values),
                   (float(REAL % float(peak_text)), float(REAL % peak_time)))


def sections(place, channel):
    """The sections of a channel: its accelerations, and its velocity and
    displacement where the channel has them."""
    accel = list(channel.accelerations)
    if channel.units == "g":
        accel_values = [a / GRAVITY for a in accel]
    else:
        accel_values = accel
    out = {"accel": section(place, channel, "accel", accel_values,
                            channel.units, channel.data_format)}
    if channel.later:
        veloc = v2.integrate(accel, channel.dt)
        displ = v2.integrate(veloc, channel.dt)
        out["veloc"] = section(place, channel, "veloc", veloc, "cm/sec",
                               channel.later_format)
        out["displ"] = section(place, channel, "displ", displ, "cm",
                               channel.later_format)
    return out


def file_bytes(lines, line_end):
    return "".join(line + line_end for line in lines).encode("ascii")


def motion(nt, dt, shape, flip=False):
    """cm/s/s of made-up motion; shape picks its form, flip turns it over."""
    scale = (-1 if flip else 1) * (0.55 + 0.12 * (shape % 7))
    return tuple(v2.motion(nt, dt, scale, 1.05 + 0.41 * (shape % 9),
                           0.37 * shape, 100 + shape))


def single_of_text(text):
    """The value a text reads as: the nearest double, then the nearest
    single-precision value."""
    return v2.single(float(text))


def expected_table(columns, dt_text, rows):
    """The table of three columns of value texts (in column order), `rows`
    rows at interval dt_text: time (k - 1) * dt and the values, in single
    precision, each shown rounded to three decimals."""
    dt = single_of_text(dt_text)
    out = []
    for k in range(rows):
        out.append(",".join([v2.field(v2.single(k * dt), 7)] +
                            [v2.field(single_of_text(c[k]), 10)
                             for c in columns]) + "\n")
    return "".join(out)


def dt_text_of(channel):
    """The interval in seconds as the command writes it."""
    return computed(channel.interval_ms / COSMOS.kMillisecondsPerSecond)


class Fixtures:
    """Writes the fixture files and gathers the facts of their tables."""

    def __init__(self):
        self.tables = []
        self.refused = []

    def write(self, name, data):
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def table(self, record, name, columns, block="accel", metadata=None):
        """The expected table `name` of `columns` ((Channel, sections) in
        column order), and its facts; with `metadata` (place, record path,
        table path), the metadata the command writes beside it too."""
        rows = min(s[block].stated for _, s in columns)
        dt_text = dt_text_of(columns[2][0])
        table = expected_table([s[block].table_texts for _, s in columns],
                               dt_text, rows)
        self.write(name, table.encode("ascii"))
        lines = [line.split(",") for line in table.splitlines()]
        facts = []
        for i, (channel, written) in enumerate(columns):
            shown = [decimal.Decimal(line[i + 1]) for line in lines]
            top = max(abs(v) for v in shown)
            first = next(k for k, v in enumerate(shown) if abs(v) == top)
            value, time = written[block].peak
            factor = GRAVITY if block == "accel" and channel.units == "g" \
                else 1.0
            facts.append({
                "station_channel": channel.number,
                "orientation": orientation_of(channel),
                "location": channel.location,
                "nt": written[block].stated,
                "units": channel.units if block == "accel" else
                ("cm/sec" if block == "veloc" else "cm"),
                "header_peak": value * factor,
                "header_peak_time": time,
                "table_peak": "%.3f" % top,
                "table_peak_time": lines[first][0].strip(),
            })
        self.tables.append({"record": record, "table": name,
                            "quantity": QUANTITY_WORDS[block], "rows": rows,
                            "dt": dt_text, "columns": facts})
        if metadata:
            self.metadata(name, metadata, block, rows, dt_text, facts)

    def metadata(self, name, where, block, rows, dt_text, facts):
        place, record, table, files = where
        version = re.search(r"project\(cdmg2csv VERSION ([0-9.]+)", open(
            os.path.join(ROOT, "CMakeLists.txt")).read()).group(1)
        units = {"accel": "cm/s\u00b2", "veloc": "cm/s", "displ": "cm"}
        out = {
            "program": "cdmg2csv-v2", "version": version,
            "record": {"path": record, "format": "COSMOS"},
            "station": {"code": str(place.number), "name": place.name,
                        "latitude": place.latitude,
                        "longitude": place.longitude,
                        "start_time": place.start_time},
            "table": {"path": table, "quantity": QUANTITY_WORDS[block],
                      "units": units[block], "nt": rows,
                      "dt": float(dt_text), "dt_text": dt_text},
            "columns": [{
                "column": i + 2, "station_channel": f["station_channel"],
                "orientation": f["orientation"], "location": f["location"],
                "file": files[i], "nt": f["nt"],
                "header_peak": {"value": f["header_peak"],
                                "time": f["header_peak_time"]},
                "table_peak": {"value": float(f["table_peak"]),
                               "time": float(f["table_peak_time"])}}
                for i, f in enumerate(facts)],
            "warnings": []}
        self.write(name.replace(".csv", "-metadata.json"), (json.dumps(
            out, indent=2, ensure_ascii=False) + "\n").encode("utf-8"))

    def refuse(self, record, reason):
        self.refused.append({"record": record, "reason": reason})

    def facts(self):
        self.write("facts.json", (json.dumps(
            {"tables": self.tables, "refused": self.refused}, indent=2)
            + "\n").encode("ascii"))


def orientation_of(channel):
    """The orientation the command names from integer-header value 54."""
    names = {COSMOS.kUp: "Up", COSMOS.kDown: "Down",
             COSMOS.kVertical: "Vertical", COSMOS.kRadial: "Radial",
             COSMOS.kTransverse: "Transverse",
             COSMOS.kLongitudinal: "Longitudinal",
             COSMOS.kTangential: "Tangential", COSMOS.kH1: "H1",
             COSMOS.kH2: "H2", COSMOS.kOther: "Other"}
    if 1 <= channel.code <= COSMOS.kMaxAzimuth:
        return "%d Deg" % channel.code
    return names[channel.code]


def three_channels_g(nt=2005, shapes=(1, 2, 3), **how):
    """Channels 1 (360 deg), 2 (Up), 3 (90 deg) of a free-field station,
    accelerations in g in (8f9.6) fields, where every negative value fills
    its field and touches the one before it, each channel with a velocity
    and a displacement section; 5 ms between samples."""
    facts = dict(units="g", data_format=Format(8, "f", 9, 6), later=True,
                 interval_ms=5.0)
    facts.update(how)
    first, second, third = shapes
    return [Channel(1, "360 deg", 360, motion(nt, 0.005, first), **facts),
            Channel(2, "Up", COSMOS.kUp, motion(nt, 0.005, second), **facts),
            Channel(3, "90 deg", 90, motion(nt, 0.005, third, flip=True),
                    **facts)]


def record_lines(place, channels):
    written = [(c, sections(place, c)) for c in channels]
    lines = [line for _, s in written
             for block in ("accel", "veloc", "displ") if block in s
             for line in s[block].lines]
    return lines, written


def write_three_channels_g(out):
    name = "three-channels-g-8f9.6.v2c"
    place = Station(number=99801)
    lines, written = record_lines(place, three_channels_g())
    out.write(name, file_bytes(lines, "\n"))
    columns = [written[0], written[2], written[1]]
    files = [name] * 3
    out.table(name, "three-channels-g-8f9.6.expected.csv", columns, "accel",
              (place, name, "tables/three-channels-g-8f9.6.csv", files))
    for block, suffix in (("veloc", "velocity"), ("displ", "displacement")):
        out.table(name, "three-channels-g-8f9.6-%s.expected.csv" % suffix,
                  columns, block)


def write_one_channel_files(out):
    """Three files of one channel each, one value a line in (1E15.6),
    cm/sec2, CR-LF; the folder converts."""
    folder = "one-channel-files"
    place = Station(number=99802)
    channels = [("chan001.v2c", Channel(1, "360 deg", 360,
                                        motion(1500, 0.01, 11))),
                ("chan002.V2C", Channel(2, "90 deg", 90,
                                        motion(1500, 0.01, 12, flip=True))),
                ("chan003.v2c", Channel(3, "Up", COSMOS.kUp,
                                        motion(1500, 0.01, 13)))]
    written = []
    for file, channel in channels:
        lines, (each,) = record_lines(place, [channel])
        out.write(os.path.join(folder, file), file_bytes(lines, "\r\n"))
        written.append(each)
    out.table(folder, "one-channel-files.expected.csv", written)


def write_uncorrected(out):
    """Uncorrected accelerations of three channels coded H1, H2 and Up, in
    (10F8.3) fields where values below -100 touch, LF, as a .V1c file."""
    name = "uncorrected-10F8.3.V1c"
    place = Station(number=99803)
    facts = dict(data_type="Uncorrected acceleration",
                 data_format=Format(10, "F", 8, 3), interval_ms=20.0)
    channels = [Channel(1, "Up", COSMOS.kUp, motion(1001, 0.02, 21), **facts),
                Channel(2, "H1", COSMOS.kH1, motion(1001, 0.02, 22), **facts),
                Channel(3, "H2", COSMOS.kH2, motion(1001, 0.02, 23),
                        **facts)]
    lines, written = record_lines(place, channels)
    out.write(name, file_bytes(lines, "\n"))
    out.table(name, "uncorrected-10F8.3.expected.csv",
              [written[1], written[2], written[0]])


def write_interval_62(out):
    """Real-header value 34 is 20.000 (read as milliseconds it would give
    0.02 s); value 62, the interval, is 5.000: 0.005 s."""
    name = "interval-62-not-34.v2c"
    place = Station(number=99804)
    channels = three_channels_g(1200, (41, 42, 43), later=False,
                                value_34=20.0,
                                units="cm/sec2",
                                data_format=Format(8, "F", 10, 5))
    lines, written = record_lines(place, channels)
    out.write(name, file_bytes(lines, "\n"))
    out.table(name, "interval-62-not-34.expected.csv",
              [written[0], written[2], written[1]])


def write_counts_off_by_one(out):
    """The data line of one channel states one value more (channel 2) or
    one fewer (channel 3) than its block holds. Refused."""
    for name, wrong, step in [("nt-one-more.v2c", 2, 1),
                              ("nt-one-less.v2c", 3, -1)]:
        place = Station(number=99805)
        channels = three_channels_g(1001, later=False)
        written = [(c, sections(place, c)) for c in channels]
        accel = written[wrong - 1][1]["accel"]
        data_line = next(i for i, line in enumerate(accel.lines)
                         if " acceleration pts, " in line)
        accel.lines[data_line] = re.sub(
            r"^ *\d+", "%8d" % (accel.stated + step), accel.lines[data_line])
        out.write(name, file_bytes(
            [line for _, s in written for line in s["accel"].lines], "\n"))
        out.refuse(name, "the data line of channel %d states %d values, its "
                   "block holds %d" % (wrong, accel.stated + step,
                                       accel.stated))


def write_raw_counts(out):
    """A section of raw acceleration counts: a data type not read."""
    name = "raw-acceleration-counts.v2c"
    place = Station(number=99806)
    channel = Channel(1, "360 deg", 360, motion(400, 0.01, 31),
                      data_type="Raw acceleration counts")
    lines, _ = record_lines(place, [channel])
    out.write(name, file_bytes(lines, "\n"))
    out.refuse(name, "its data type is Raw acceleration counts")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--record", help="write only a record here")
    parser.add_argument("--samples", type=int, default=2005)
    parser.add_argument("--units", choices=["g", "cm"], default="g")
    arguments = parser.parse_args()
    if arguments.record:
        how = {} if arguments.units == "g" else dict(
            units="cm/sec2", data_format=Format(1, "E", 15, 6))
        lines, _ = record_lines(Station(), three_channels_g(
            arguments.samples, **how))
        with open(arguments.record, "wb") as f:
            f.write(file_bytes(lines, "\r\n"))
        return
    out = Fixtures()
    write_three_channels_g(out)
    write_one_channel_files(out)
    write_uncorrected(out)
    write_interval_62(out)
    write_counts_off_by_one(out)
    write_raw_counts(out)
    out.facts()


if __name__ == "__main__":
    main()
