// Which channels of a record go into a table: the three named by station
// number with -c, or, without it, the record's three channels when exactly
// one is vertical (the horizontals in station order, the vertical last);
// and the checks that make them one table: one interval, a sample count
// above zero that their blocks hold exactly.
#ifndef CDMG2CSV_V2_CHOOSE_HPP
#define CDMG2CSV_V2_CHOOSE_HPP

#include "channel.hpp"

#include <array>
#include <optional>
#include <string>

using StationNumbers = std::array<int, 3>;

// Puts the channels of a record in station order and refuses two with one
// station number, naming both files.
void order_and_check_unique(Channels &channels);

// "1 360 Deg, 2 Up, 3 90 Deg": the channels as a refusal lists them.
std::string channel_list(const Channels &channels);

// How a record was given: one file alone, or several files (a folder, a
// .zip, the files named together with -r). Of a file alone with fewer than
// three channels, the refusal says how to give its sibling files with it.
enum class RecordForm { kLoneFile, kFiles };

// The columns of a table of `quantity`: `wanted` by station number, or the
// default rule. Throws a RecordError that says why and what to do.
Columns choose_columns(const Channels &channels,
                       const std::optional<StationNumbers> &wanted,
                       Quantity quantity, RecordForm form);

// Refuses columns that do not make one table: a channel that does not hold
// the quantity, one with no sample, a block that holds more or fewer
// values than its nt, intervals that differ.
void check_columns(const Columns &columns);

#endif
