// The last-writer-wins rule on its own: every ordering of our row's time, our
// tombstone's time and the incoming time, ties included.
#include "sync/merge_rule.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qb::sync {
namespace {

using Opt = std::optional<std::string_view>;
constexpr Opt kNone = std::nullopt;
constexpr std::string_view kEarly = "2026-03-01T10:00:00.000Z";
constexpr std::string_view kMid = "2026-03-01T10:00:00.500Z";
constexpr std::string_view kLate = "2026-03-01T10:00:01.000Z";

const char* name_of(RowDecision d) {
  switch (d) {
    case RowDecision::KeepLocal: return "KeepLocal";
    case RowDecision::Insert: return "Insert";
    case RowDecision::Update: return "Update";
  }
  return "?";
}

TEST(MergeRule, IncomingRowAgainstEveryOrderingOfOurRowAndTombstone) {
  struct Case {
    Opt local, tombstone;
    RowDecision want;
  };
  // The incoming version is always kMid; our times fall before, on or after it.
  const Case cases[] = {
      {kNone, kNone, RowDecision::Insert},
      {kEarly, kNone, RowDecision::Update},
      {kMid, kNone, RowDecision::KeepLocal},  // an equal time never overwrites
      {kLate, kNone, RowDecision::KeepLocal},
      {kNone, kEarly, RowDecision::Insert},   // deleted before their edit: the edit comes back
      {kNone, kMid, RowDecision::KeepLocal},  // deletion wins the tie
      {kNone, kLate, RowDecision::KeepLocal},
      {kEarly, kEarly, RowDecision::Update},
      {kEarly, kMid, RowDecision::KeepLocal},
      {kEarly, kLate, RowDecision::KeepLocal},
      {kMid, kEarly, RowDecision::KeepLocal},
      {kMid, kMid, RowDecision::KeepLocal},
      {kMid, kLate, RowDecision::KeepLocal},
      {kLate, kEarly, RowDecision::KeepLocal},
      {kLate, kMid, RowDecision::KeepLocal},
      {kLate, kLate, RowDecision::KeepLocal},
  };
  for (const auto& c : cases) {
    const RowDecision got = decide_incoming_row(c.local, c.tombstone, kMid);
    EXPECT_EQ(got, c.want) << "local " << c.local.value_or("none") << ", tombstone " << c.tombstone.value_or("none")
                           << ": got " << name_of(got) << ", want " << name_of(c.want);
  }
}

TEST(MergeRule, TimesCompareAsBytes) {
  // A NULL updated_at reads as the empty text: older than any stamp, equal to another empty one.
  EXPECT_EQ(decide_incoming_row(Opt(""), kNone, kEarly), RowDecision::Update);
  EXPECT_EQ(decide_incoming_row(Opt(""), kNone, ""), RowDecision::KeepLocal);
  EXPECT_EQ(decide_incoming_row(kNone, Opt(""), ""), RowDecision::KeepLocal);
  // A prefix is older than the longer text; bytes above 0x7f are greater than ASCII.
  EXPECT_EQ(decide_incoming_row(Opt("2026-03-01"), kNone, "2026-03-01T"), RowDecision::Update);
  EXPECT_EQ(decide_incoming_row(Opt("z"), kNone, "\xc3\xa9"), RowDecision::Update);
}

TEST(MergeRule, IncomingDeletionAgainstOurEdit) {
  struct Case {
    std::string_view deleted_at, updated_at;
    bool deletion_wins;
  } const cases[] = {
      {kEarly, kMid, false},  // edited here after the deletion: the edit stays
      {kMid, kMid, true},     // tie: the deletion wins
      {kLate, kMid, true},
      {"", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deletion_wins(c.deleted_at, c.updated_at), c.deletion_wins) << c.deleted_at << " vs " << c.updated_at;
}

}  // namespace
}  // namespace qb::sync
