// The metadata beside a table and its row in the batch's summary: nulls
// for what the record does not give, fields quoted where a spreadsheet
// needs it, and names that are not UTF-8.
#include "metadata.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Made {
  Channel first;
  Channel second;
  Channel third;
  TableFacts facts;
};

void fill(Made &made) {
  int number = 1;
  for (Channel *channel : {&made.first, &made.second, &made.third}) {
    channel->station_number = number++;
    channel->orientation = "Up";
    channel->source = "st.v2";
    channel->format = "CSMIP V2";
    channel->dt = 0.01;
    channel->dt_text = "0.010";
    Series series;
    series.nt = 10;
    channel->of(Quantity::kAcceleration) = series;
  }
  made.facts.record = "st.v2";
  made.facts.table = "st.csv";
  made.facts.rows = 10;
  made.facts.columns.channels = {&made.first, &made.second, &made.third};
}

TEST(Metadata, WhatTheRecordDoesNotGiveIsNull) {
  Made made;
  fill(made);
  const nlohmann::ordered_json metadata = table_metadata(made.facts);
  EXPECT_TRUE(metadata["station"]["code"].is_null());
  EXPECT_TRUE(metadata["station"]["latitude"].is_null());
  EXPECT_TRUE(metadata["columns"][0]["location"].is_null());
  EXPECT_TRUE(metadata["columns"][0]["header_peak"].is_null());
  EXPECT_TRUE(metadata["columns"][2]["table_peak"].is_null());
  EXPECT_EQ(metadata["columns"][2]["column"], 4);
  EXPECT_EQ(metadata["table"]["units"], "cm/s\u00b2");
  EXPECT_EQ(metadata["record"]["format"], "CSMIP V2");
}

TEST(Metadata, SummaryRowsQuoteWhatNeedsIt) {
  Made made;
  fill(made);
  made.first.station.name = "Fortuna, \"701\" S. Fortuna Blvd.";
  made.facts.warnings = {"one, warning", "two"};
  const std::string row = summary_row(table_metadata(made.facts));
  EXPECT_EQ(row.substr(0, row.find(",acceleration")),
            "st.csv,st.v2,CSMIP V2,,\"Fortuna, \"\"701\"\" S. Fortuna Blvd.\""
            ",,,");
  EXPECT_NE(row.find(",\"one, warning; two\","), std::string::npos) << row;
  EXPECT_EQ(row.back(), '\n');
  // As many fields as the header names, with the quoted commas left out.
  const std::string header = summary_header();
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 40);
}

TEST(Metadata, NamesThatAreNotUtf8) {
  Made made;
  fill(made);
  made.facts.record = "latin\xe9.v2";
  const std::string text = metadata_text(table_metadata(made.facts));
  EXPECT_NE(text.find("latin\xef\xbf\xbd.v2"), std::string::npos);
}

} // namespace
