// Naming the tables of a batch, and refusing tables whose paths clash.
#include "plan.hpp"

#include <gtest/gtest.h>

namespace {

// Builds the Options that plan_batch takes from the three fields these tests vary. An empty folder
// and no channel sets are the defaults, and WhereTablesGo shows that an empty folder puts each
// table beside its record.
Options convert(std::vector<std::string> records, std::string folder = "",
                std::vector<StationNumbers> channel_sets = {}) {
  Options options;
  options.records = std::move(records);
  options.folder = std::move(folder);
  options.channel_sets = std::move(channel_sets);
  return options;
}

// Collects the output paths of a record's planned tables in planned order, so a whole plan
// compares as one vector; a refused record gives an empty vector.
std::vector<std::string> paths(const RecordJob &job) {
  std::vector<std::string> result;
  for (const TableJob &table : job.tables) {
    result.push_back(table.path);
  }
  return result;
}

TEST(Plan, TableNames) {
  // Missing records are named as files would be; the worker reports them.
  EXPECT_EQ(table_name("a/st.v2"), "st");
  EXPECT_EQ(table_name("ST.V2"), "ST");
  EXPECT_EQ(table_name("bridge.ZIP"), "bridge");
  EXPECT_EQ(table_name("notes.txt"), "notes.txt");
  EXPECT_EQ(table_name("-delete"), "-delete");
  // "." names no file, so its table name must be neither "." nor empty; the test fixes only that
  // "./" gives the same name.
  const std::string here = table_name(".");
  EXPECT_NE(here, ".");
  EXPECT_FALSE(here.empty());
  EXPECT_EQ(table_name("./"), here);
}

TEST(Plan, WhereTablesGo) {
  const std::vector<RecordJob> beside = plan_batch(convert({"a/st.v2", "st.v2"}));
  EXPECT_EQ(paths(beside[0]), (std::vector<std::string>{"a/st.csv"}));
  // A record with no folder part gets "./" before its table, so "st.v2" becomes "./st.csv".
  EXPECT_EQ(paths(beside[1]), (std::vector<std::string>{"./st.csv"}));
  const std::vector<RecordJob> into =
      plan_batch(convert({"a/st.v2"}, "out/", {{1, 2, 3}, {4, 6, 5}}));
  EXPECT_EQ(paths(into[0]), (std::vector<std::string>{"out/st_1-2-3.csv",
                                                      "out/st_4-6-5.csv"}));
  // A single channel set adds no suffix, and the folder "out", given without a slash, still gets
  // one before the name.
  EXPECT_EQ(paths(plan_batch(convert({"st.v2"}, "out", {{4, 6, 5}}))[0]),
            (std::vector<std::string>{"out/st.csv"}));
}

TEST(Plan, ClashingTablesAreAllRefused) {
  const std::vector<RecordJob> jobs =
      plan_batch(convert({"a/st.v2", "b/st.v2", "c/other.v2", "d/st.zip"}, "out"));
  EXPECT_TRUE(jobs[0].tables.empty());
  EXPECT_TRUE(jobs[1].tables.empty());
  EXPECT_EQ(paths(jobs[2]), (std::vector<std::string>{"out/other.csv"}));
  EXPECT_TRUE(jobs[3].tables.empty());
  // Each refusal lists the other records of the clash in batch order and leaves out the record
  // itself.
  EXPECT_EQ(jobs[0].refusals,
            (std::vector<std::string>{
                "its table out/st.csv would also be written for b/st.v2, "
                "d/st.zip; none of them is converted"}));
  EXPECT_EQ(jobs[3].refusals,
            (std::vector<std::string>{
                "its table out/st.csv would also be written for a/st.v2, "
                "b/st.v2; none of them is converted"}));
  EXPECT_TRUE(jobs[2].refusals.empty());
}

TEST(Plan, OneTableTwiceInOneRecord) {
  const std::vector<RecordJob> jobs =
      plan_batch(convert({"st.v2"}, "", {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(paths(jobs[0]), (std::vector<std::string>{"./st_4-5-6.csv"}));
  EXPECT_EQ(jobs[0].refusals.size(), 2U);
  EXPECT_EQ(jobs[0].refusals[0],
            "(-c 1,2,3) its table ./st_1-2-3.csv would also be written for "
            "st.v2 (-c 1,2,3); none of them is converted");
}

TEST(Plan, TheSameFolderWrittenTwoWays) {
  // Folders that exist are compared as resolved, so these two meet.
  const std::vector<RecordJob> jobs =
      plan_batch(convert({"/tmp/st.v2", "/tmp/../tmp//st.v2"}));
  EXPECT_TRUE(jobs[0].tables.empty());
  EXPECT_TRUE(jobs[1].tables.empty());
}

} // namespace
