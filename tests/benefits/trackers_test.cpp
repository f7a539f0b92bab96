/*
 * Saves three tracker documents through their commands, reads them back and counts their rows in
 * app_meta. A document not yet set reads as null, while stored text, JSON or not, comes back
 * unchanged.
 */
#include <gtest/gtest.h>

#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

using Trackers = VaultTest;

TEST_F(Trackers, DocumentsAreKeptVerbatimUnderTheirOwnKeys) {
  const std::pair<const char*, const char*> docs[] = {
      {"get_claim_tracker", "set_claim_tracker"},
      {"get_symptom_tracker", "set_symptom_tracker"},
      {"get_service_periods", "set_service_periods"},
  };
  for (const auto& [get, set] : docs) EXPECT_TRUE(app.ok(get).is_null()) << get;

  // Not JSON, quotes and all: stored and returned unchanged.
  app.ok("set_claim_tracker", {{"json", "{\"stages\": [ not json ' \u2013"}});
  app.ok("set_symptom_tracker", {{"json", "first"}});
  // A second write replaces the first, leaving one row for the key.
  app.ok("set_symptom_tracker", {{"json", "{\"symptoms\":[]}"}});
  // Empty text is still stored, so it counts among the three rows and does not read as null.
  app.ok("set_service_periods", {{"json", ""}});

  EXPECT_EQ(app.ok("get_claim_tracker"), "{\"stages\": [ not json ' \u2013");
  EXPECT_EQ(app.ok("get_symptom_tracker"), "{\"symptoms\":[]}");
  EXPECT_EQ(app.ok("get_service_periods"), "");
  EXPECT_EQ(sql_value("SELECT count(*) FROM app_meta WHERE key IN "
                      "('claim_tracker', 'symptom_tracker', 'service_periods')"),
            "3");
  // The text need not be JSON, but the argument itself must be a string.
  EXPECT_EQ(app.rejection("set_service_periods", {{"json", Json::array()}}),
            "invalid args `json` for command `set_service_periods`: invalid type: sequence, expected a string");
}

}  // namespace
}  // namespace qb::test
