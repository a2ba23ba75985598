#!/usr/bin/env python3
"""Writes the test fixtures of cdmg2csv-v2 into this folder: synthetic
records in the published Volume 2 layout, each showing one fact of real
published files (upper-case files padded with Ctrl-Z, a bridge with two
recorders whose channel numbers repeat, channels of one record that differ
in length, ...) or one fault the command must refuse.

Every channel is written by the channel writer of the bundled example
(examples/v2/make_v2_example.py), which takes the layout from the C++
headers. For each fixture that converts, the expected table is worked out
here from the values written, as cdmg2csv renders them (single precision,
the exact value rounded to three decimals, time (k - 1) * dt), never by the
program; facts.json holds what a test needs to build the summary lines and
the refusals. README.md says what each fixture shows.

The motion is made up; it is not a recording. Run again for the same bytes.
"""
import dataclasses
import decimal
import json
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "examples", "v2"))
sys.dont_write_bytecode = True         # nothing left beside the example

import make_v2_example as writer  # noqa: E402
from make_v2_example import CONVERTER, V2, Channel, Station  # noqa: E402

NOTE = "Record is not a recording: test fixture for cdmg2csv-v2"
ZIP_DATE = (2026, 12, 12, 10, 34, 0)
REGULAR_FILE = 0o100644 << 16          # Unix mode in the external attributes
SYMBOLIC_LINK = 0o120777 << 16
UNIX = 3                               # create_system of a Unix archiver
OLD_NT = 1737                          # samples a channel of the old file:
OLD_PADDING = 108                      # its Ctrl-Z bytes, as many as one
                                       # published file of that time has
LINK_TARGET = "../../escaped.v2"
TAMPER = decimal.Decimal(10)           # cm/s/s added to the peak's size


def station(number, name, **facts):
    return Station(number=number, name=name, note=NOTE, **facts)


def channel(recorder, number, orientation, nt, shape, dt_text="0.010",
            flip=False, **how):
    """A channel of nt samples of made-up motion; shape picks its form, and
    flip turns it over, so that its peak is positive."""
    scale = (-1 if flip else 1) * (0.55 + 0.12 * (shape % 7))
    hz = 1.05 + 0.41 * (shape % 9)
    phase = 0.37 * shape
    return Channel(recorder=recorder, number=number, orientation=orientation,
                   accelerations=tuple(writer.motion(
                       nt, float(dt_text), scale, hz, phase, 100 + shape)),
                   dt_text=dt_text, **how)


@dataclasses.dataclass
class Written:
    """A channel as it ended up in a fixture file."""
    file: str
    channel: Channel
    text: writer.ChannelText

    def as_written(self, words):
        """Words of the channel as its file writes them."""
        return words.upper() if words is not None and self.channel.upper \
            else words

    @property
    def station_channel(self):
        c = self.channel
        return c.number if c.station_channel is None else c.station_channel


class Fixtures:
    """Writes the fixture files and gathers the expected tables and facts."""

    def __init__(self):
        self.tables = []
        self.refused = []

    def write(self, name, data):
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def table(self, record, name, columns, option=None, **more):
        """The expected table `name` of `columns` (Written, in column
        order): the rows all three have, at the third one's interval.
        `more` goes into its facts as it is."""
        rows = min(len(c.text.blocks["accel"]) for c in columns)
        table = writer.expected_table(
            [c.text.blocks["accel"] for c in columns],
            columns[2].channel.dt_text, rows)
        self.write(name, table.encode("ascii"))
        lines = [line.split(",") for line in table.splitlines()]
        facts = []
        for i, column in enumerate(columns):
            shown = [decimal.Decimal(line[i + 1]) for line in lines]
            top = max(abs(v) for v in shown)
            first = next(k for k, v in enumerate(shown) if abs(v) == top)
            value, time, units = column.text.peaks["accel"]
            facts.append({
                "file": column.file,
                "station_channel": column.station_channel,
                "recorder": column.channel.recorder,
                "recorder_channel": column.channel.number,
                "orientation": column.as_written(column.channel.orientation),
                "location": column.as_written(column.channel.location),
                "nt": len(column.text.blocks["accel"]),
                "dt": column.channel.dt_text,
                "units": column.as_written(units),
                "header_peak": value,
                "header_peak_time": time,
                "table_peak": str(top),
                "table_peak_time": lines[first][0].strip(),
            })
        self.tables.append({"record": record, "channels": option,
                            "table": name, "rows": rows, "columns": facts,
                            **more})

    def refuse(self, record, reason, written, stated=None):
        """A record that must be refused, with the facts of its channels
        (stated: record 16's count where it differs from the block)."""
        stated = stated or {}
        self.refused.append({"record": record, "reason": reason, "channels": [
            {"file": w.file, "station_channel": w.station_channel,
             "orientation": w.as_written(w.channel.orientation),
             "nt": stated.get(w.station_channel,
                              len(w.text.blocks["accel"])),
             "block": len(w.text.blocks["accel"]),
             "dt": w.channel.dt_text} for w in written]})

    def facts(self):
        self.write("facts.json", (json.dumps(
            {"tables": self.tables, "refused": self.refused}, indent=2)
            + "\n").encode("ascii"))


def station_file(name, place, channels, line_end="\r\n", padded=False):
    written = [Written(name, c, writer.channel_text(place, c))
               for c in channels]
    records = [r for w in written for r in w.text.records]
    return writer.file_bytes(records, line_end, padded), written


def old_upper_case(out):
    """A free-field station of 1983: upper case throughout, the interval
    written ".020", F10.3 data, CR-LF, padded with Ctrl-Z bytes."""
    name = "old-upper-case-ctrl-z.v2"
    place = station(36456, "Synthetic free-field site of 1983",
                    event="83123.01", latitude=36.0, longitude=120.5,
                    start_time="05/03/83, 23:42:37.0 GMT", date=(1983, 5, 3),
                    event_title="Synthetic earthquake of 3 May 1983")
    old = dict(dt_text=".020", decimals=3, upper=True, title_from=True,
               label="{chan} {number:2d}: {aligned}", leading_zero=False,
               location="Freefield")
    channels = [channel("S4384", 1, "90 Deg", OLD_NT, 1, **old),
                channel("S4384", 2, "Up", OLD_NT, 2, **old),
                channel("S4384", 3, "360 Deg", OLD_NT, 3, flip=True, **old)]
    data, written = station_file(name, place, channels, padded=True)
    assert data.endswith(b"\n" + V2.kPadding.encode("ascii") * OLD_PADDING)
    out.write(name, data)
    out.table(name, "old-upper-case-ctrl-z.expected.csv",
              [written[0], written[2], written[1]], padding=OLD_PADDING)


def bridge(out):
    """A bridge with two recorders: each counts its channels from 1; the
    second names the station's own channel numbers on record 8, the first
    does not (its station numbers are its channel numbers)."""
    folder = "bridge-two-recorders"
    place = station(99701, "Synthetic Bridge, two recorders")
    first = dict(label="{chan} {number}: {orientation}")
    second = dict(label="{chan} {number:2d}: {orientation}",
                  location="Bent 4: South Column, Grnd Level")
    files = [
        ("chan001.v2", channel("C1001", 1, "Up", 1200, 11,
                               location="Abutment 1, Grnd Level", **first)),
        ("chan002.v2", channel("C1001", 2, "Long", 1200, 12,
                               location="Abutment 1, Grnd Level", **first)),
        ("chan003.v2", channel("C1001", 3, "Tran", 1200, 13,
                               location="Abutment 1, Deck Level", **first)),
        ("chan004.v2", channel("C1002", 1, "Up", 1190, 14,
                               station_channel=4, **second)),
        ("chan005.v2", channel("C1002", 2, "Long", 1190, 15, flip=True,
                               station_channel=5, **second)),
        ("CHAN006.V2", channel("C1002", 3, "Tran", 1190, 16,
                               station_channel=6, **second)),
    ]
    by_station = {}
    for file, c in files:
        data, (written,) = station_file(file, place, [c], line_end="\n")
        out.write(os.path.join(folder, file), data)
        by_station[written.station_channel] = written
    for choice in ([1, 2, 3], [4, 6, 5]):
        option = ",".join(map(str, choice))
        out.table(folder, "%s_%s.expected.csv"
                  % (folder, option.replace(",", "-")),
                  [by_station[n] for n in choice], option)


def lengths(out):
    """Channels of one record with 3251 and 3250 samples."""
    for name, number, facts, order in [
            ("lengths-3251-3250-3250", 99702,
             [("360 Deg", 3251), ("Up", 3250), ("90 Deg", 3250)], [0, 2, 1]),
            ("lengths-3250-3250-3251", 99703,
             [("360 Deg", 3250), ("90 Deg", 3250), ("Up", 3251)], [0, 1, 2])]:
        place = station(number, "Synthetic Free-Field Station, " + name)
        recorder = "S%04d" % (number % 10000)
        channels = [channel(recorder, n, orientation, nt,
                            20 + 3 * (number % 10) + n)
                    for n, (orientation, nt) in enumerate(facts, 1)]
        data, written = station_file(name + ".v2", place, channels)
        out.write(name + ".v2", data)
        out.table(name + ".v2", name + ".expected.csv",
                  [written[i] for i in order])


def mixed_intervals(out):
    """Three channels at 0.010, 0.010 and 0.005 s: refused."""
    name = "mixed-intervals.v2"
    place = station(99704, "Synthetic Free-Field Station, mixed intervals")
    channels = [channel("S0704", 1, "360 Deg", 1000, 31),
                channel("S0704", 2, "Up", 1000, 32),
                channel("S0704", 3, "90 Deg", 2000, 33, dt_text="0.005")]
    data, written = station_file(name, place, channels)
    out.write(name, data)
    out.refuse(name, "the three channels have different intervals",
               written)


def tampered_peak(out):
    """Record 18 written for the samples, then the sample at the peak of
    channel 3 made 10 cm/s/s larger in the block: the header no longer
    agrees with the data."""
    name = "tampered-peak.v2"
    place = station(99705, "Synthetic Free-Field Station, tampered peak")
    channels = [channel("S0705", 1, "360 Deg", 1500, 41),
                channel("S0705", 2, "Up", 1500, 42),
                channel("S0705", 3, "90 Deg", 1500, 43, flip=True)]
    written = [Written(name, c, writer.channel_text(place, c))
               for c in channels]
    text = written[2].text
    accel = text.blocks["accel"]
    k = max(range(len(accel)), key=lambda i: (abs(accel[i]), -i))
    changed = accel[k] + (TAMPER if accel[k] > 0 else -TAMPER)
    width, per = V2.kSampleColumns, V2.kSamplesPerRecord
    record = CONVERTER.kFirstSampleRecord - 1 + k // per
    column = k % per * width
    value = "%*.*f" % (width, written[2].channel.decimals, changed)
    assert len(value) == width
    line = text.records[record]
    assert decimal.Decimal(line[column:column + width]) == accel[k]
    text.records[record] = line[:column] + value + line[column + width:]
    accel[k] = decimal.Decimal(value)
    records = [r for w in written for r in w.text.records]
    out.write(name, writer.file_bytes(records))
    out.table(name, "tampered-peak.expected.csv",
              [written[0], written[2], written[1]])


def nt_off_by_one(out):
    """Record 16 of one channel states one sample more (channel 2) or one
    less (channel 3) than its block holds; the captions and the integer
    header keep the block's count. Refused."""
    for name, number, wrong, step in [("nt-one-more.v2", 99706, 2, 1),
                                      ("nt-one-less.v2", 99707, 3, -1)]:
        place = station(number, "Synthetic Free-Field Station, " + name)
        channels = [channel("S0706", 1, "360 Deg", 1001, 51),
                    channel("S0706", 2, "Up", 1001, 52),
                    channel("S0706", 3, "90 Deg", 1001, 53)]
        written = [Written(name, c, writer.channel_text(place, c))
                   for c in channels]
        stated = written[wrong - 1].channel.nt + step
        written[wrong - 1].text.records[V2.kCountRecord - 1] = \
            writer.count_record(stated)
        records = [r for w in written for r in w.text.records]
        out.write(name, writer.file_bytes(records))
        out.refuse(name, "record 16 of channel %d states %d samples, its "
                   "block holds %d" % (wrong, stated, stated - step),
                   written, {wrong: stated})


def entry_names_escape(out):
    """A .zip whose entries are named to land outside the folder they are
    unpacked into, and one that is a symbolic link leading out of it."""
    name = "entry-names-escape.zip"
    place = station(99708, "Synthetic Free-Field Station, hostile .zip")
    x, x_written = station_file("../x.v2", place, [
        channel("S0708", 1, "360 Deg", 1600, 61, dt_text="0.005"),
        channel("S0708", 2, "Up", 1600, 62, dt_text="0.005")])
    y, y_written = station_file("/tmp/y.v2", place, [
        channel("S0708", 3, "90 Deg", 1600, 63, dt_text="0.005")])
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, "w") as archive:
        for entry, data in (("../x.v2", x), ("/tmp/y.v2", y)):
            info = zipfile.ZipInfo(entry, date_time=ZIP_DATE)
            info.create_system = UNIX
            info.external_attr = REGULAR_FILE
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
        info = zipfile.ZipInfo("link.v2", date_time=ZIP_DATE)
        info.create_system = UNIX
        info.external_attr = SYMBOLIC_LINK
        archive.writestr(info, LINK_TARGET)
    with zipfile.ZipFile(path) as archive:
        stored = [i.filename for i in archive.infolist()]
    assert stored == ["../x.v2", "/tmp/y.v2", "link.v2"], stored
    out.table(name, "entry-names-escape.expected.csv",
              [x_written[0], y_written[0], x_written[1]], entries=[
                  {"name": "../x.v2", "kind": "file"},
                  {"name": "/tmp/y.v2", "kind": "file"},
                  {"name": "link.v2", "kind": "symbolic link",
                   "target": LINK_TARGET}])


def main():
    out = Fixtures()
    old_upper_case(out)
    bridge(out)
    lengths(out)
    mixed_intervals(out)
    tampered_peak(out)
    nt_off_by_one(out)
    entry_names_escape(out)
    out.facts()


if __name__ == "__main__":
    main()
