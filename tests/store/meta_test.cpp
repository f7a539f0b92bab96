/*
 * Checks the key-value functions over the app_meta table and the strict parser for unsigned 32-bit
 * decimals. The meta tests use in-memory databases and normally run bootstrap first, since it
 * creates the table and its default rows. One test leaves that step out to provoke an engine
 * error.
 */
#include <gtest/gtest.h>

#include "store/decimal.hpp"
#include "store/meta.hpp"
#include "store/schema.hpp"

namespace qb {
namespace {

// EXPECT is used because a fatal assertion cannot appear in a function that returns a value. The
// database is moved out of the result to the caller.
Db bootstrapped() {
  auto db = Db::open(":memory:");
  EXPECT_TRUE(db.ok());
  EXPECT_TRUE(bootstrap(db.value()).ok());
  return std::move(db).value();
}

TEST(ParseU32Decimal, AcceptsOnlyPlainUnsignedDecimal) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> want;
  };
  // One leading plus and leading zeros are accepted. 4294967295 is the largest 32-bit value, and
  // one more gives nullopt instead of wrapping to 0. Even "-0" is refused, as are spaces around
  // the digits.
  const Case cases[] = {
      {"0", 0u},          {"7", 7u},         {"+7", 7u},          {"007", 7u},
      {"4294967295", 4294967295u},           {"4294967296", std::nullopt},
      {"99999999999999999999", std::nullopt}, {"", std::nullopt},  {"+", std::nullopt},
      {"++7", std::nullopt}, {"+-7", std::nullopt}, {"-1", std::nullopt}, {"-0", std::nullopt},
      {" 7", std::nullopt},  {"7 ", std::nullopt},  {"abc", std::nullopt}, {"0x7", std::nullopt},
      {"7.0", std::nullopt}, {"1e3", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_u32_decimal(c.text), c.want) << "'" << c.text << "'";
  }
}

TEST(Meta, SetGetAndInsertIfAbsent) {
  Db db = bootstrapped();

  // An absent key is a successful read with an empty optional, not an error.
  auto missing = get_meta(db, "pay_profile");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing.value().has_value());

  ASSERT_TRUE(set_meta(db, "pay_profile", "{\"a\":1}").ok());
  ASSERT_TRUE(set_meta(db, "pay_profile", "{\"a\":2}").ok());
  auto got = get_meta(db, "pay_profile");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value(), std::optional<std::string>("{\"a\":2}"));
  // The second write must replace the first, leaving a single row for the key.
  auto count = db.prepare("SELECT count(*) FROM app_meta WHERE key = 'pay_profile'");
  ASSERT_TRUE(count.ok());
  ASSERT_TRUE(count->step().value());
  EXPECT_EQ(count->int64(0), 1);

  // Values are bound, so quotes and SQL in them are stored verbatim.
  ASSERT_TRUE(set_meta(db, "notes'); DROP TABLE app_meta; --", "it's").ok());
  EXPECT_EQ(get_meta(db, "notes'); DROP TABLE app_meta; --").value(), std::optional<std::string>("it's"));

  ASSERT_TRUE(insert_meta_if_absent(db, "pay_profile", "ignored").ok());
  EXPECT_EQ(get_meta(db, "pay_profile").value(), std::optional<std::string>("{\"a\":2}"));
}

TEST(Meta, BootstrapSeedsDefaultsAndKeepsExistingValuesWhenRerun) {
  Db db = bootstrapped();
  EXPECT_EQ(get_meta(db, "schema_version").value(), std::optional<std::string>("1"));
  EXPECT_EQ(get_meta(db, "auto_lock_minutes").value(), std::optional<std::string>("10"));

  // A changed setting has to survive a second bootstrap, which may only fill in absent keys.
  ASSERT_TRUE(set_meta(db, "auto_lock_minutes", "5").ok());
  ASSERT_TRUE(bootstrap(db).ok());
  EXPECT_EQ(get_meta(db, "auto_lock_minutes").value(), std::optional<std::string>("5"));
}

TEST(Meta, EngineFailuresAreDatabaseErrors) {
  auto db = Db::open(":memory:");
  ASSERT_TRUE(db.ok());
  // Without bootstrap the table does not exist, so both reading and writing must report a Database
  // error.
  auto got = get_meta(db.value(), "schema_version");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().kind, ErrorKind::Database);
  EXPECT_EQ(got.error().message, "Database error: no such table: app_meta");
  auto set = set_meta(db.value(), "k", "v");
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().kind, ErrorKind::Database);
}

}  // namespace
}  // namespace qb
