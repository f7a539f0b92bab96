/*
 * Checks that time points become UTC text in whole seconds, with times before 1970 clamped to the
 * epoch, and that colons are swapped for hyphens to suit file names.
 */
#include "app/time_text.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace qb {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

system_clock::time_point at(milliseconds since_epoch) { return system_clock::time_point(since_epoch); }

TEST(UtcTimestamp, FormatsWholeSecondsInUtc) {
  struct Case {
    long long ms;
    const char* text;
  };
  // The 2000 case is a century year that does have a leap day: 951,782,400 seconds is 11,016 whole
  // days.
  for (const auto& c : {
           Case{0, "1970-01-01T00:00:00Z"},
           Case{1'709'251'199'000, "2024-02-29T23:59:59Z"},  // leap day
           Case{1'709'251'199'999, "2024-02-29T23:59:59Z"},  // fraction dropped, not rounded
           Case{951'782'400'000, "2000-02-29T00:00:00Z"},
           Case{7'258'118'399'000, "2199-12-31T23:59:59Z"},
           Case{-1, "1970-01-01T00:00:00Z"},  // before 1970 counts as the epoch
           Case{-86'400'000LL * 365 * 30, "1970-01-01T00:00:00Z"},
       }) {
    EXPECT_EQ(utc_timestamp(at(milliseconds(c.ms))), c.text) << c.ms;
  }
}

TEST(UtcTimestamp, NowHasTheFixedShape) {
  const std::string now = utc_timestamp_now();
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << now;
  // Text order is time order here, because the four-digit year comes first.
  EXPECT_GE(now, "2024");
}

TEST(FileSafeTimestamp, ReplacesEveryColon) {
  EXPECT_EQ(file_safe_timestamp("2024-02-29T23:59:59Z"), "2024-02-29T23-59-59Z");
  EXPECT_EQ(file_safe_timestamp(""), "");
}

}  // namespace
}  // namespace qb
