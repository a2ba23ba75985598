#!/usr/bin/env python3
"""Writes the synthetic example in the published Volume 2 layout.

example-station.v2 holds the three channels of one made-up free-field
station, one after another, as the state strong-motion program publishes a
corrected record: CR-LF line ends, text records padded to 80 columns; the
station, recorder and event in the title's identifier and the recorder's
channel number and orientation after "Chan N:"; the start time, the
station's number, place and name and the channel record on records 5 to 8;
the words "At equally-spaced intervals of" before the interval on record 17
and the peak acceleration, velocity and displacement with their times on
records 18 to 20; an integer header of 16 fields of five columns and a real
header of 8 fields of ten, where full fields touch; the accelerations in
8f10.5 fields (a value below -100 touches the one before it), then a
velocity and a displacement block, and the "/&" record that ends each
channel.

RRS-N41W.txt, RRS-S49W.txt and RRS-UP.txt are the same channels, one to a
file, under the names cdmg2csv reads: the two horizontals in channel order,
then the vertical. expected-table.csv is the table cdmg2csv must write for
them, worked out here from the values written, not by the program;
expected-velocity-table.csv and expected-displacement-table.csv are the
tables of their velocity and displacement blocks (cdmg2csv-v2 -q vel and
-q dis), and expected-metadata.json the metadata cdmg2csv-v2 writes beside
the table of `cdmg2csv-v2 -d tables example-station.v2`.

The record numbers, field widths and words come from the two C++ headers
that describe the layout (src/record_layout.hpp and
src/v2/formats/csmip_v2_layout.hpp), so this writer and the readers agree.
The functions below are also the channel writer of the test fixtures
(tests/data/csmip_v2/make_fixtures.py imports this file).

The motion is made up; it is not a recording. Run again for the same bytes.

With --station PATH --samples N it writes only a station file of N samples
a channel at PATH, for the batch benchmark.
"""
import argparse
import dataclasses
import decimal
import json
import math
import os
import re
import struct
import types

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "src")


def read_constants(path):
    """The constants of a C++ header written as `inline constexpr TYPE kName
    = LITERAL;` (int, char and std::string_view literals), by name. A
    constant computed from others is left out."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    constants = {}
    for kind, name, value in re.findall(
            r"inline constexpr (int|char|std::string_view) (k\w+) =\s*"
            r"([^;]*);", source):
        value = value.strip()
        if kind == "int" and re.fullmatch(r"-?\d+", value):
            constants[name] = int(value)
        elif kind == "char" and re.fullmatch(r"'(\\.[^']*|[^\\'])'", value):
            constants[name] = value[1:-1].encode("ascii").decode(
                "unicode_escape")
        elif kind == "std::string_view" and re.fullmatch(r'"[^"\\]*"',
                                                         value):
            constants[name] = value[1:-1]
    return types.SimpleNamespace(**constants)


# What the converter reads of a component file, and where a published V2
# channel keeps everything else.
CONVERTER = read_constants(os.path.join(SOURCE, "record_layout.hpp"))
V2 = read_constants(os.path.join(SOURCE, "v2", "formats",
                                 "csmip_v2_layout.hpp"))

TEXT_COLUMNS = 80          # text records are padded to this many columns
LABEL_COLUMNS = 16         # "Chan  1:  90 Deg" and the blanks after it on
                           # records 1 and 8
PEAK_UNITS = [             # records 18, 19, 20: words, units, block
    (V2.kPeakWord + " acceleration =", "cm/sec/sec", "accel"),
    (V2.kPeakWord + "   velocity   =", "cm/sec", "veloc"),
    (V2.kPeakWord + " displacement =", "cm", "displ"),
]
CAPTIONS = {               # the caption of each block, after the count
    "accel": "points of accel data equally spaced at %5s sec, in cm/sec2.",
    "veloc": "points of veloc data equally spaced at %5s sec, in cm/sec. ",
    "displ": "points of displ data equally spaced at %5s sec, in cm.     ",
}
THOUSANDTH = decimal.Decimal("0.001")


@dataclasses.dataclass(frozen=True)
class Station:
    """What every channel of one station record shares."""
    number: int = 99999
    event: str = "26345.12"            # the event part of the identifier
    name: str = "Synthetic Free-Field Station, made by make_v2_example.py"
    latitude: float = 45.0             # degrees north
    longitude: float = 120.0           # degrees west
    start_time: str = "12/12/26, 10:34: 1.0 UTC"
    date: tuple = (2026, 12, 12)       # year, month, day of the event
    event_title: str = "Synthetic Earthquake of 12 December 2026"
    note: str = "Record is not a recording: example data for cdmg2csv"


@dataclasses.dataclass(frozen=True)
class Channel:
    """The facts of one channel and how its file writes them.

    label is the "Chan N: ORIENTATION" text of records 1 and 8, a format
    with {chan} (the word), {number}, {orientation} and {aligned} (the
    orientation with a
    leading azimuth right-aligned in three columns, as older files write
    "CHAN  1:  90 DEG" beside "CHAN  3: 360 DEG")."""
    recorder: str                      # recorder id, "S0001"
    number: int                        # the recorder's channel number
    orientation: str                   # "360 Deg", "Up", "Long"
    accelerations: tuple               # cm/s/s, before rounding to fields
    dt_text: str = "0.010"             # the interval as record 17 writes it
    station_channel: int = None        # "(Sta Chn: N)" on record 8, or none
    location: str = None               # "Location: ..." on record 8, or none
    decimals: int = 5                  # 8f10.5 or 8f10.3
    upper: bool = False                # the whole text in upper case
    label: str = "{chan} {number:2d}:  {orientation}"
    title_from: bool = False           # record 1 ends "...  90 DEG     FROM"
    leading_zero: bool = True          # 0.812 or, in older files, .812

    @property
    def nt(self):
        return len(self.accelerations)

    @property
    def dt(self):
        return float(self.dt_text)


@dataclasses.dataclass
class ChannelText:
    """A channel as written: its records (no line ends) and, as decimals,
    the values its blocks hold and the peaks records 18 to 20 state (value
    and time, as text)."""
    records: list
    blocks: dict                       # "accel", "veloc", "displ"
    peaks: dict                        # same keys: (value, time, units)


def motion(nt, dt, scale, hz, phase, seed):
    """cm/s/s at samples 0 to nt - 1: a pulse-like strong part, skewed so
    that many values fall below -100 cm/s/s and a few rise above 100."""
    values = []
    for k in range(nt):
        t = k * dt
        envelope = (t / 4.0) ** 2 * math.exp(2.0 - t / 2.0)
        wave = 170.0 * math.sin(2 * math.pi * hz * t + phase) - 190.0 * abs(
            math.sin(math.pi * hz * t * 0.5 + phase))
        jitter = 0.37 * math.sin(97.0 * t + seed)
        values.append(scale * envelope * wave + jitter)
    return values


def integrate(values, dt):
    """A running integral that slowly forgets, as baseline correction keeps
    velocity and displacement from drifting, so that they fit their fields."""
    total, out = 0.0, []
    for v in values:
        total = 0.995 * total + v * dt
        out.append(total)
    return out


def text(record):
    return record.ljust(TEXT_COLUMNS)


def sample_records(values, decimals):
    """The values in fields of kSampleColumns, kSamplesPerRecord a record."""
    per, width = V2.kSamplesPerRecord, V2.kSampleColumns
    fields = ["%*.*f" % (width, decimals, v) for v in values]
    wide = [f for f in fields if len(f) > width]
    if wide:
        raise ValueError("%s does not fit a field of %d columns"
                         % (wide[0], width))
    return ["".join(fields[i:i + per]) for i in range(0, len(fields), per)]


def values_of(records):
    """The values the fields of sample records hold, as decimals."""
    width = V2.kSampleColumns
    return [decimal.Decimal(r[i:i + width]) for r in records
            for i in range(0, len(r), width)]


def shown(value, leading_zero):
    """A decimal with three decimals, "0.812" or, without the zero, ".812"."""
    out = "%.3f" % value.quantize(THOUSANDTH, decimal.ROUND_HALF_EVEN)
    if not leading_zero:
        out = re.sub(r"^(-?)0\.", r"\1.", out)
    return out


def peak(values, dt_text):
    """The value of largest absolute value (the first, of equals) and its
    time k * dt from the first sample."""
    k = max(range(len(values)), key=lambda i: (abs(values[i]), -i))
    return values[k], k * decimal.Decimal(dt_text)


def count_record(nt, upper=False):
    """Record 16: the sample count, the first value."""
    record = text("%6d points of instrument- and baseline-corrected "
                  "accel, veloc and displ data" % nt)
    return record.upper() if upper else record


def label_text(channel):
    aligned = re.sub(r"^(\d+)", lambda m: "%3s" % m.group(1),
                     channel.orientation)
    return channel.label.format(chan=V2.kChannelWord, number=channel.number,
                                orientation=channel.orientation,
                                aligned=aligned)


def channel_record(channel):
    """Record 8: "Chan  1:  Long    (Sta Chn: 24)     Location: ..."."""
    parts = []
    if channel.station_channel is not None:
        parts.append("(%s %d)" % (V2.kStationChannelWords,
                                  channel.station_channel))
    if channel.location is not None:
        parts.append("%s %s" % (V2.kLocationWord, channel.location))
    label = label_text(channel)
    if not parts:
        return label
    return label.ljust(LABEL_COLUMNS) + "  " + "     ".join(parts)


def channel_text(station, channel):
    """The records of one channel, in the published V2 layout."""
    nt, dt = channel.nt, channel.dt
    accel = list(channel.accelerations)
    veloc = integrate(accel, dt)
    displ = integrate(veloc, dt)
    data = {"accel": sample_records(accel, channel.decimals),
            "veloc": sample_records(veloc, channel.decimals),
            "displ": sample_records(displ, channel.decimals)}
    blocks = {name: values_of(records) for name, records in data.items()}
    peaks = {}
    records = {}

    label = label_text(channel)
    if channel.title_from:
        label = label.ljust(LABEL_COLUMNS) + "     from"
    records[V2.kTitleRecord] = (
        "Corrected accelerogram   %05d-%s-%s       %s"
        % (station.number, channel.recorder, station.event, label))
    records[V2.kStartTimeRecord] = "%s %s" % (V2.kStartTimeWords,
                                              station.start_time)
    records[V2.kStationRecord] = "%s %5d  %7.3fN, %7.3fW" % (
        V2.kStationWords, station.number, station.latitude,
        station.longitude)
    records[V2.kStationNameRecord] = station.name
    records[V2.kChannelRecord] = channel_record(channel)
    records[V2.kCountRecord] = count_record(nt)
    records[V2.kIntervalRecord] = "%s%8s  sec." % (CONVERTER.kIntervalWords,
                                                   channel.dt_text)
    peak_records = [V2.kPeakAccelerationRecord, V2.kPeakVelocityRecord,
                    V2.kPeakDisplacementRecord]
    for number, (words, units, block) in zip(peak_records, PEAK_UNITS):
        value, time = peak(blocks[block], channel.dt_text)
        value_text = shown(value, channel.leading_zero)
        time_text = shown(time, channel.leading_zero)
        peaks[block] = (value_text, time_text, units)
        records[number] = "%s%10s    %-10s  at%9s   sec." % (
            words, value_text, units, time_text)

    # The other text records: the event, the instrument and the processing
    # before the count; filler between the peaks and the integer header.
    others = iter([station.event_title, station.note,
                   "Transducer type: synthetic;  sensitivity 1.000 "
                   "cm/sec2/unit",
                   "Processed: 12/11/26   cdmg2csv examples",
                   "Filter: bandpass 0.10 to 25.00 Hz"])
    for number in range(V2.kTitleRecord + 1, V2.kCountRecord):
        if number not in records:
            records[number] = next(others, "Comment: none")
    for number in range(V2.kIntervalRecord + 1, V2.kIntegerHeaderRecord):
        if number not in records:
            records[number] = "Header text record %d" % number
    records = {number: text(r) for number, r in records.items()}

    per, width = V2.kIntegersPerRecord, V2.kIntegerColumns
    integers = [-999] * (V2.kIntegerHeaderRecords * per)
    year, month, day = station.date
    integers[0:8] = [nt, channel.number, year, month, day, nt, -999, 27540]
    integers[20] = nt
    for r in range(V2.kIntegerHeaderRecords):
        records[V2.kIntegerHeaderRecord + r] = "".join(
            "%*d" % (width, i) for i in integers[r * per:(r + 1) * per])
    per, width = V2.kRealsPerRecord, V2.kRealColumns
    reals = [-999.0] * (V2.kRealHeaderRecords * per)
    reals[0:8] = [-0.0644544, -0.0677596, station.latitude,
                  -station.longitude, dt, min(accel), max(accel), -0.1234567]
    for r in range(V2.kRealHeaderRecords):
        records[V2.kRealHeaderRecord + r] = "".join(
            "%*.7f" % (width, v) if abs(v) < 1 else "%*.3f" % (width, v)
            for v in reals[r * per:(r + 1) * per])
    assert sorted(records) == list(range(V2.kTitleRecord, V2.kCaptionRecord))

    header = [records[n] for n in sorted(records)]
    body = []
    for block in ("accel", "veloc", "displ"):
        body.append(text("%6d %s (8f10.%d)" % (
            nt, CAPTIONS[block] % channel.dt_text, channel.decimals)))
        body += data[block]
    body.append(text("%s  ----------  End of data for channel %2d  "
                     "----------" % (CONVERTER.kEndOfChannel, channel.number)))
    out = header + body
    if channel.upper:
        out = [r.upper() for r in out]
    return ChannelText(out, blocks, peaks)


def file_bytes(records, line_end="\r\n", padded=False):
    """The bytes of a file of these records; padded, with Ctrl-Z bytes after
    the last line end up to a multiple of kPaddingBlock bytes, as files from
    before about 2000 are."""
    data = "".join(r + line_end for r in records).encode("ascii")
    if padded:
        data += V2.kPadding.encode("ascii") * (-len(data) % V2.kPaddingBlock)
    return data


def single(value):
    """The value stored as single precision, back as a double."""
    return struct.unpack("f", struct.pack("f", value))[0]


def single_of(number):
    """The single-precision value nearest the decimal `number` (ties to
    even), as reading its text gives it."""
    number = decimal.Decimal(number)
    guess = single(float(number))
    if guess == 0.0:
        return guess
    # The neighbours of the guess, on both sides, and the guess itself; the
    # exact differences need more digits than the default context keeps.
    bits = struct.unpack("<i", struct.pack("<f", guess))[0]
    candidates = [struct.unpack("<f", struct.pack("<i", b))[0]
                  for b in (bits - 1, bits, bits + 1)]
    with decimal.localcontext(decimal.Context(prec=200)):
        return min(candidates, key=lambda c: (
            abs(decimal.Decimal(c) - number),
            struct.unpack("<i", struct.pack("<f", c))[0] % 2))


def field(value, width):
    """The exact value rounded to three decimals, no sign on zero."""
    rounded = decimal.Decimal(value).quantize(THOUSANDTH,
                                              decimal.ROUND_HALF_EVEN)
    out = "%.3f" % rounded
    if out.startswith("-") and float(rounded) == 0.0:
        out = out[1:]
    return "*" * width if len(out) > width else out.rjust(width)


def expected_table(columns, dt_text, rows):
    """The table cdmg2csv writes for three columns of values as written (in
    column order), `rows` rows, at the interval of the third one's record
    17: time (k - 1) * dt and the samples, in single precision."""
    dt = single_of(dt_text)
    lines = []
    for k in range(rows):
        time = single(k * dt)
        lines.append(",".join([field(time, 7)] +
                              [field(single_of(c[k]), 10) for c in columns])
                     + "\n")
    return "".join(lines)


# The example station.
NT = 2005                  # samples a channel; not a multiple of eight;
                           # --samples changes it
DT_TEXT = "0.010"          # seconds
EXAMPLE = Station()
CHANNELS = [
    # channel number, orientation as record 1 writes it, peak scale, Hz, phase
    (1, "360 Deg", 1.60, 1.9, 0.0),
    (2, "Up", 0.90, 4.3, 0.7),
    (3, "90 Deg", 1.40, 1.3, 1.9),
]
# The fixed names take the two horizontals in channel order, then the
# vertical.
FIXED_NAMES = [("RRS-N41W.txt", 1), ("RRS-S49W.txt", 3), ("RRS-UP.txt", 2)]


def example_channel(number, orientation, scale, hz, phase, nt):
    return Channel(recorder="S0001", number=number, orientation=orientation,
                   accelerations=tuple(motion(nt, float(DT_TEXT), scale, hz,
                                              phase, number)),
                   dt_text=DT_TEXT)


def table_peak(table, column):
    """The largest absolute value a column of the table shows and the time
    of the first row that shows it, as the table writes them."""
    best = None
    for row in table.splitlines():
        fields = row.split(",")
        value = abs(decimal.Decimal(fields[column]))
        if best is None or value > best[0]:
            best = (value, decimal.Decimal(fields[0]))
    return best


def expected_metadata(written, table):
    """The metadata cdmg2csv-v2 writes beside the example's table when run
    as `cdmg2csv-v2 -d tables example-station.v2`: what the generator knows
    of the station, its channels and the table."""
    with open(os.path.join(HERE, "..", "..", "CMakeLists.txt")) as f:
        version = re.search(r"project\(cdmg2csv VERSION ([0-9.]+)",
                            f.read()).group(1)
    columns = []
    for column, (_, number) in enumerate(FIXED_NAMES):
        value, time, _ = written[number].peaks["accel"]
        shown_value, shown_time = table_peak(table, column + 1)
        orientation = [c[1] for c in CHANNELS if c[0] == number][0]
        columns.append({
            "column": column + 2, "station_channel": number,
            "orientation": orientation, "location": None,
            "file": "example-station.v2", "nt": NT,
            "header_peak": {"value": float(value), "time": float(time)},
            "table_peak": {"value": float(shown_value),
                           "time": float(shown_time)}})
    return {
        "program": "cdmg2csv-v2", "version": version,
        "record": {"path": "example-station.v2", "format": "CSMIP V2"},
        "station": {"code": "%05d" % EXAMPLE.number, "name": EXAMPLE.name,
                    "latitude": EXAMPLE.latitude,
                    "longitude": -EXAMPLE.longitude,
                    "start_time": EXAMPLE.start_time},
        "table": {"path": "tables/example-station.csv",
                  "quantity": "acceleration", "units": "cm/s\u00b2",
                  "nt": NT, "dt": float(DT_TEXT), "dt_text": DT_TEXT},
        "columns": columns, "warnings": []}


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--station", help="write only a station file here")
    parser.add_argument("--samples", type=int, default=NT)
    arguments = parser.parse_args()
    written = {number: channel_text(EXAMPLE, example_channel(
        number, orientation, scale, hz, phase, arguments.samples))
        for number, orientation, scale, hz, phase in CHANNELS}
    station = [r for number, *_ in CHANNELS for r in written[number].records]
    if arguments.station:
        with open(arguments.station, "wb") as f:
            f.write(file_bytes(station))
        return
    write("example-station.v2", file_bytes(station))
    for name, number in FIXED_NAMES:
        write(name, file_bytes(written[number].records))
    for block, name in (("accel", "expected-table.csv"),
                        ("veloc", "expected-velocity-table.csv"),
                        ("displ", "expected-displacement-table.csv")):
        columns = [written[number].blocks[block] for _, number in FIXED_NAMES]
        table = expected_table(columns, DT_TEXT, arguments.samples)
        write(name, table.encode("ascii"))
        if block == "accel":
            write("expected-metadata.json", (json.dumps(
                expected_metadata(written, table), indent=2,
                ensure_ascii=False) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
