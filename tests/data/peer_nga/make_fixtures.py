#!/usr/bin/env python3
"""Writes the PEER NGA test fixtures of cdmg2csv-v2 into this folder:
synthetic .AT2, .VT2 and .DT2 files in the layout the PEER ground-motion
database publishes, each fixture showing one fact of published files (the
newer and the older line 4, a component with words after it, a vertical
named by channel code, velocity and displacement files beside the
accelerations) or one fault the command must refuse (a file cut short, one
with more values than NPTS).

The lines and fields come from the C++ header that describes the layout
(src/v2/formats/peer_nga_layout.hpp), so this writer and the reader agree.
Each expected table (*.expected.csv) is worked out here from the text of the
values written, never by the program: an acceleration in g is multiplied by
standard gravity in double precision and written with 9 significant digits
(%.9g), then read back as cdmg2csv reads a value (the nearest double, then
the nearest float); a value in cm/s, cm or cm/s² is read from its text as it
stands. Each sample is the exact float rounded to three decimals (no sign on
a value that rounds to zero), each time (k - 1) * dt rounded once to float.
facts.json holds what a test needs to build the summary lines and refusals;
README.md says what each fixture shows.

The motion is made up; it is not a recording. Run again for the same bytes.

With --folder DIR --samples N it writes only an AT2 triple of N samples a
channel into DIR, for the benchmark (and with --expected FILE the table
cdmg2csv-v2 must make of it).
"""
import argparse
import dataclasses
import decimal
import json
import os
import re
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "examples", "v2"))
sys.dont_write_bytecode = True         # nothing left beside the example

import make_v2_example as writer  # noqa: E402

LAYOUT_HEADER = os.path.join(ROOT, "src", "v2", "formats",
                             "peer_nga_layout.hpp")
PEER = writer.read_constants(LAYOUT_HEADER)


def double_constant(path, name):
    """A `inline constexpr double kName = LITERAL;` of a C++ header."""
    with open(path, encoding="utf-8") as f:
        match = re.search(r"inline constexpr double %s = ([0-9.]+);" % name,
                          f.read())
    return float(match.group(1))


# cm/s² in one g, as the reader multiplies by it.
GRAVITY = double_constant(LAYOUT_HEADER, "kStandardGravity")
COMPUTED_DIGITS = 9        # a computed value is written "%.9g"
ZIP_DATE = (2026, 12, 12, 10, 34, 0)
REGULAR_FILE = 0o100644 << 16
UNIX = 3


def single(value):
    """A double rounded to the nearest float (ties to even), as a double."""
    return struct.unpack("f", struct.pack("f", value))[0]


def read_as_converter(text):
    """The value cdmg2csv reads from `text`: the nearest double, then the
    nearest float."""
    return single(float(text))


def e15_7(value, leading_zero):
    """`value` as Fortran's E15.7 writes it: "  0.1234567E-02", or without
    the zero before the point, "   .1234567E-02", as older files have it."""
    if value == 0.0:
        digits, exponent = "0000000", 0
    else:
        mantissa, power = ("%.*e" % (PEER.kValueDecimals - 1,
                                     abs(value))).split("e")
        digits, exponent = mantissa.replace(".", ""), int(power) + 1
    text = "%s%s.%sE%+03d" % ("-" if value < 0 else "",
                              "0" if leading_zero else "", digits, exponent)
    assert len(text) < PEER.kValueColumns, text
    return text.rjust(PEER.kValueColumns)


@dataclasses.dataclass
class PeerFile:
    """One file of a channel: its name, its lines and the text of its
    values (stripped of blanks)."""
    name: str
    component: str
    quantity: str              # "ACCELERATION", "VELOCITY", "DISPLACEMENT"
    units: str                 # as line 3 writes them
    dt_text: str
    values: list               # texts of the values written
    npts: int = None           # NPTS line 4 states; the values' count if None
    older: bool = False        # the older title, line 3 and line 4
    description: str = ""      # line 2
    filter_points: str = ""    # after the units on an older line 3
    padded: bool = False       # the last value line padded with blanks
    trailing: str = ""         # after "SEC," on a newer line 4

    @property
    def stated(self):
        return len(self.values) if self.npts is None else self.npts

    def lines(self):
        if self.older:
            title = PEER.kOlderTitle
            quantity = "%s %s IN %s %s.%s" % (
                self.quantity, PEER.kOlderSeriesWords, PEER.kUnitsWords,
                self.units, self.filter_points)
            count = "%d %s %s, %s" % (self.stated, self.dt_text,
                                      PEER.kCountWord, PEER.kIntervalWord)
        else:
            title = PEER.kTitle
            quantity = "%s %s IN %s %s" % (self.quantity, PEER.kSeriesWords,
                                          PEER.kUnitsWords, self.units)
            count = "%s=%7d, %s=%8s %s,%s" % (
                PEER.kCountWord, self.stated, PEER.kIntervalWord,
                self.dt_text, PEER.kIntervalUnits, self.trailing)
        head = [None] * (PEER.kFirstValueLine - 1)
        head[PEER.kTitleLine - 1] = title
        head[PEER.kDescriptionLine - 1] = self.description
        head[PEER.kQuantityLine - 1] = quantity
        head[PEER.kCountLine - 1] = count
        per, width = PEER.kValuesPerLine, PEER.kValueColumns
        fields = [v.rjust(width) for v in self.values]
        body = ["".join(fields[i:i + per])
                for i in range(0, len(fields), per)]
        if self.padded and body:
            body[-1] = body[-1].ljust(per * width)
        return head + body

    def bytes(self, line_end):
        return "".join(line + line_end for line in self.lines()).encode(
            "ascii")


def accelerations_in_g(nt, dt_text, shape, leading_zero):
    """nt accelerations of made-up motion in g, as E15.7 texts."""
    motion = motion_of(nt, dt_text, shape)
    return [e15_7(a / GRAVITY, leading_zero).strip() for a in motion]


def motion_of(nt, dt_text, shape):
    """cm/s² of made-up motion; shape picks its form."""
    scale = 0.55 + 0.12 * (shape % 7)
    hz = 1.05 + 0.41 * (shape % 9)
    return writer.motion(nt, float(dt_text), scale, hz, 0.37 * shape,
                         200 + shape)


def velocities_and_displacements(nt, dt_text, shape, leading_zero):
    """The velocity (cm/s) and displacement (cm) of the same motion, as
    E15.7 texts."""
    dt = float(dt_text)
    velocity = writer.integrate(motion_of(nt, dt_text, shape), dt)
    displacement = writer.integrate(velocity, dt)
    return ([e15_7(v, leading_zero).strip() for v in velocity],
            [e15_7(d, leading_zero).strip() for d in displacement])


def table_value(text, units):
    """The float cdmg2csv holds for a value of the file: in g multiplied
    into cm/s² and written with 9 significant digits, else the text."""
    if units.upper() == PEER.kGravityUnits:
        product = float(text) * GRAVITY
        return read_as_converter("%.*g" % (COMPUTED_DIGITS, product))
    return read_as_converter(text)


def expected_table(columns):
    """The table of three PeerFiles in column order: the rows all three
    have, at the third one's interval."""
    rows = min(len(c.values) for c in columns)
    dt = read_as_converter(columns[2].dt_text)
    values = [[table_value(v, c.units) for v in c.values[:rows]]
              for c in columns]
    lines = []
    for k in range(rows):
        time = single(k * dt)
        lines.append(",".join([writer.field(time, 7)] +
                              [writer.field(v[k], 10) for v in values])
                     + "\n")
    return "".join(lines)


class Fixtures:
    """Writes the fixture files and gathers the expected tables and facts."""

    def __init__(self, into=HERE):
        self.into = into
        self.tables = []
        self.refused = []

    def write(self, name, data):
        path = os.path.join(self.into, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def files(self, folder, files, line_end):
        for each in files:
            self.write(os.path.join(folder, each.name), each.bytes(line_end))

    def table(self, record, name, columns, quantity="acceleration",
              option=None):
        """The expected table `name` of the PeerFiles `columns` and its
        facts: for each column its file, component, channel number (file
        order), nt, dt, units, and the peak the table shows and the time of
        the first row showing it."""
        table = expected_table(columns)
        self.write(name, table.encode("ascii"))
        rows = [line.split(",") for line in table.splitlines()]
        facts = []
        for i, column in enumerate(columns):
            shown = [decimal.Decimal(row[i + 1]) for row in rows]
            top = max(abs(v) for v in shown)
            first = next(k for k, v in enumerate(shown) if abs(v) == top)
            facts.append({
                "file": column.name, "component": column.component,
                "nt": column.stated, "dt": column.dt_text,
                "units": column.units, "table_peak": "%.3f" % top,
                "table_peak_time": rows[first][0].strip()})
        self.tables.append({"record": record, "quantity": quantity,
                            "channels": option, "table": name,
                            "rows": len(rows), "columns": facts})

    def refuse(self, record, reason, each):
        self.refused.append({"record": record, "reason": reason,
                             "file": each.name, "component": each.component,
                             "npts": each.stated,
                             "values": len(each.values)})

    def facts(self):
        self.write("facts.json", (json.dumps(
            {"tables": self.tables, "refused": self.refused}, indent=2)
            + "\n").encode("ascii"))


def acceleration_file(name, component, nt, dt_text, shape, event,
                      older=False, **how):
    return PeerFile(name=name, component=component,
                    quantity=PEER.kAccelerationWord,
                    units=PEER.kGravityUnits, dt_text=dt_text,
                    values=accelerations_in_g(nt, dt_text, shape, not older),
                    older=older, description="%s, %s" % (event, component),
                    **how)


NEWER_EVENT = "Synthetic-01, 12/12/2026, Fortuna Synthetic Site"


def newer_triple(nt, dt_text=".0050", prefix="SYN0001_FORTUNA-"):
    """Three AT2 files of the newer layout: components 67, 337 and UP."""
    return [
        acceleration_file(prefix + "067.AT2", "67", nt, dt_text, 1,
                          NEWER_EVENT, trailing="  "),
        acceleration_file(prefix + "337.AT2", "337", nt, dt_text, 2,
                          NEWER_EVENT, padded=True),
        acceleration_file(prefix + "UP.AT2", "UP", nt, dt_text, 3,
                          NEWER_EVENT),
    ]


def newer_line_4(out):
    """A folder of three AT2 files with the newer line 4 (trailing comma,
    and blanks after it in one file), LF line ends, 1203 values a file (the
    last line holds three; blank-padded in one file)."""
    folder = "newer-line-4"
    files = newer_triple(1203)
    out.files(folder, files, "\n")
    out.table(folder, folder + ".expected.csv", files)
    return files


def older_line_4(out):
    """A .zip of three AT2 files of the older layout: the older title,
    "TIME HISTORY" with filter points, "1731 0.00500 NPTS, DT", values
    without the zero before the point, CR-LF; components with words after
    the azimuth and a vertical "DWN". The .zip keeps them in reverse name
    order."""
    name = "older-line-4.zip"
    event = "SYNTHETIC VALLEY 12/12/26 1034, SYNTHETIC ARRAY #9"
    how = dict(older=True,
               filter_points=" FILTER POINTS: HP=0.1 Hz LP=40.0 Hz")
    files = [
        acceleration_file("SYNV-ARR180.AT2", "180 (USGS STATION 117)", 1731,
                          "0.00500", 4, event, **how),
        acceleration_file("SYNV-ARR270.AT2", "270 (USGS STATION 117)", 1731,
                          "0.00500", 5, event, **how),
        acceleration_file("SYNV-ARRDWN.AT2", "DWN", 1731, "0.00500", 6,
                          event, **how),
    ]
    path = os.path.join(out.into, name)
    with zipfile.ZipFile(path, "w") as archive:
        for each in reversed(files):
            info = zipfile.ZipInfo(each.name, date_time=ZIP_DATE)
            info.create_system = UNIX
            info.external_attr = REGULAR_FILE
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, each.bytes("\r\n"), compresslevel=9)
    out.table(name, "older-line-4.expected.csv", files)


def counts_off(out, newer):
    """Component 337 of the newer triple with NPTS 1203 but the last line
    (three values) missing, and with NPTS 1200 over 1203 values."""
    for name, npts, keep, reason in [
            ("cut-short.AT2", 1203, 1200, "cut short: NPTS 1203, 1200 values"),
            ("extra-values.AT2", 1200, 1203,
             "more values than NPTS: NPTS 1200, 1203 values")]:
        each = dataclasses.replace(newer[1], name=name, npts=npts,
                                   values=newer[1].values[:keep])
        out.write(name, each.bytes("\n"))
        out.refuse(name, reason, each)


def velocity_displacement(out):
    """A folder of three channels named by channel code (HNE, HNN, HNZ:
    the vertical known by its Z) with .AT2, .VT2 and .DT2 files each, the
    vertical's with lower-case extensions; CR-LF; 1001 values at .0100."""
    folder = "velocity-displacement"
    event = "Synthetic-02, 12/12/2026, Synthetic Borehole Site"
    nt, dt_text = 1001, ".0100"
    tables = {"acceleration": [], "velocity": [], "displacement": []}
    for shape, code, extensions in [(7, "HNE", ".AT2 .VT2 .DT2"),
                                    (8, "HNN", ".AT2 .VT2 .DT2"),
                                    (9, "HNZ", ".at2 .vt2 .dt2")]:
        at2, vt2, dt2 = ["SYN0002." + code + e for e in extensions.split()]
        velocity, displacement = velocities_and_displacements(
            nt, dt_text, shape, True)
        description = "%s, %s" % (event, code)
        files = [
            acceleration_file(at2, code, nt, dt_text, shape, event),
            PeerFile(name=vt2, component=code, quantity=PEER.kVelocityWord,
                     units=PEER.kVelocityUnits, dt_text=dt_text,
                     values=velocity, description=description),
            PeerFile(name=dt2, component=code,
                     quantity=PEER.kDisplacementWord,
                     units=PEER.kDisplacementUnits, dt_text=dt_text,
                     values=displacement, description=description),
        ]
        out.files(folder, files, "\r\n")
        for quantity, each in zip(tables, files):
            tables[quantity].append(each)
    for quantity, columns in tables.items():
        out.table(folder, "%s_%s.expected.csv" % (folder, quantity), columns,
                  quantity)


def named_together(out):
    """Three AT2 files of one record to name with -r: channel codes BHZ00,
    BHE00 and BHN00 in quake-a, quake-b and quake-c, so that the vertical
    is channel 1."""
    folder = "named-together"
    event = "Synthetic-03, 12/12/2026, Synthetic Valley Station"
    files = [acceleration_file("quake-%s.AT2" % letter, code, 1500, ".0050",
                               shape, event)
             for letter, code, shape in [("a", "BHZ00", 10),
                                         ("b", "BHE00", 11),
                                         ("c", "BHN00", 12)]]
    out.files(folder, files, "\n")
    out.table("-r quake", folder + ".expected.csv",
              [files[1], files[2], files[0]])


def benchmark(folder, samples, expected):
    """An AT2 triple of `samples` values a file in the newer layout."""
    os.makedirs(folder, exist_ok=True)
    files = newer_triple(samples, prefix="BENCH-")
    for each in files:
        with open(os.path.join(folder, each.name), "wb") as f:
            f.write(each.bytes("\r\n"))
    if expected:
        with open(expected, "wb") as f:
            f.write(expected_table(files).encode("ascii"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--folder", help="write only an AT2 triple here")
    parser.add_argument("--samples", type=int, default=40000)
    parser.add_argument("--expected", help="with --folder: write its table")
    arguments = parser.parse_args()
    if arguments.folder:
        benchmark(arguments.folder, arguments.samples, arguments.expected)
        return
    out = Fixtures()
    newer = newer_line_4(out)
    older_line_4(out)
    counts_off(out, newer)
    velocity_displacement(out)
    named_together(out)
    out.facts()


if __name__ == "__main__":
    main()
