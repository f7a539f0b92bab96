// Signed rate packs: what is accepted, what is refused and with which
// message, and that a refused or stale pack never changes the rates in force.
#include <gtest/gtest.h>

#include <functional>

#include "benefits/dev_rates_key.hpp"
#include "benefits/rates_in_force.hpp"
#include "benefits/rates_pack_fixture.hpp"
#include "benefits/rates_signature.hpp"
#include "store/meta.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {

using test::bytes_of;
using test::dev_sign;
using test::pack_json;

class RatesPacks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Packs here are signed with the development key, so a build with another key would refuse
    // them. Skipping in SetUp returns before the vault is opened and keeps the test body from
    // running.
    if (!test::dev_rates_key_in_use()) GTEST_SKIP() << "this build verifies packs with another key";
    app.open_scratch_vault();
  }

  // Sends the text as raw bytes, not as a JSON string, because the signature is checked over those
  // bytes.
  Reply apply(const std::string& text, const std::vector<std::uint8_t>& sig) {
    return app.call("apply_rates_pack", {{"json", bytes_of(text)}, {"sig", sig}});
  }
  // Signs the very text it sends, so a refusal comes from the pack's content and not from its
  // signature.
  Reply apply_signed(const Json& pack) {
    std::string text = pack.dump(2);
    return apply(text, dev_sign(text));
  }
  std::optional<std::string> stored() { return get_meta(app.db(), "rates_va").value(); }
  Json status() { return app.ok("get_rates_status"); }

  test::TestApp app;
};

Json status_json(const char* source, const char* label, const char* date) {
  return {{"source", source}, {"effectiveLabel", label}, {"effectiveDate", date}, {"packsVerifiable", true}};
}

// The reply names the pack that was offered even when it is not applied, so label and date are
// those of that pack, not of the rates in force.
Json applied_json(bool applied, const char* label, const char* date) {
  return {{"applied", applied}, {"effectiveLabel", label}, {"effectiveDate", date}};
}

TEST_F(RatesPacks, NewerPackIsStoredAsSignedAndTakesEffect) {
  Json pack = pack_json("2026-12-01", "December 1, 2026");
  // Differs from the built-in 18042, so the pay below shows which rates were used.
  pack["r10"] = 18500;
  std::string text = pack.dump(2);
  auto sig = dev_sign(text);

  EXPECT_EQ(status(), status_json("builtin", "December 1, 2025", "2025-12-01"));
  Reply r = apply(text, sig);
  ASSERT_TRUE(std::holds_alternative<Json>(r)) << test::describe(r);
  EXPECT_EQ(std::get<Json>(r).dump(), applied_json(true, "December 1, 2026", "2026-12-01").dump());

  // The stored form is the signature as 128 hex digits, a line feed, then the text byte for byte.
  // Hex has no line feed, so the first one is the separator even though dump(2) puts more in the
  // text.
  EXPECT_EQ(stored(), to_hex(sig) + "\n" + text);
  EXPECT_EQ(status().dump(), status_json("pack", "December 1, 2026", "2026-12-01").dump());
  Json pay = app.ok("monthly_pay", {{"input", {{"combined", 10}, {"spouse", false}, {"spouseAa", false},
                                               {"childrenUnder18", 0}, {"childrenSchool", 0},
                                               {"dependentParents", 0}, {"smcK", 0}}}});
  EXPECT_EQ(pay["monthlyCents"], 18500);
  EXPECT_EQ(pay["effective"], "December 1, 2026");

  // What unlock would load from the vault.
  auto loaded = load_rates_in_force(app.db());
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ((*loaded)->effective_date, "2026-12-01");
  EXPECT_EQ((*loaded)->r10, 18500);
}

// The pack the user applied must still set the figures after the vault is
// locked and opened again with its password.
TEST(RatesPackInForce, AppliedPackIsInForceAgainAfterUnlock) {
  // Stands outside the fixture because it needs a vault set up with a password it can use again,
  // so the key check is repeated here.
  if (!test::dev_rates_key_in_use()) GTEST_SKIP() << "this build verifies packs with another key";
  test::TestApp app;
  app.ok("setup", {{"password", "rates pack password"}});
  Json pack = pack_json("2026-12-01", "December 1, 2026");
  pack["r20"] = 36500;
  std::string text = pack.dump();
  ASSERT_EQ(app.ok("apply_rates_pack", {{"json", bytes_of(text)}, {"sig", dev_sign(text)}})["applied"], true);

  app.ok("lock");
  app.ok("unlock", {{"password", "rates pack password"}});
  EXPECT_EQ(app.ok("get_rates_status")["source"], "pack");
  // Spouse and child add nothing at 20%, so the pack's changed r20 must come back as it is.
  Json pay = app.ok("monthly_pay", {{"input", {{"combined", 20}, {"spouse", true}, {"spouseAa", false},
                                               {"childrenUnder18", 1}, {"childrenSchool", 0},
                                               {"dependentParents", 0}, {"smcK", 0}}}});
  EXPECT_EQ(pay["monthlyCents"], 36500);
  EXPECT_EQ(pay["effective"], "December 1, 2026");
}

TEST_F(RatesPacks, PackNotNewerThanTheOneInForceIsNotApplied) {
  // Never over the built-in pack's own date.
  EXPECT_EQ(std::get<Json>(apply_signed(pack_json("2025-12-01", "again"))),
            applied_json(false, "again", "2025-12-01"));
  EXPECT_FALSE(stored().has_value());

  ASSERT_EQ(std::get<Json>(apply_signed(pack_json("2026-12-01", "Dec 2026")))["applied"], true);
  std::string after_first = *stored();
  // 2026-12-01 equals the date in force; the other two are later than the built-in 2025-12-01 but
  // earlier than the applied pack. None may replace it, so the comparison is with the pack in
  // force, not the built-in one.
  for (const char* date : {"2026-12-01", "2026-06-01", "2025-12-02"}) {
    EXPECT_EQ(std::get<Json>(apply_signed(pack_json(date, "L")))["applied"], false) << date;
  }
  EXPECT_EQ(stored(), after_first);
  EXPECT_EQ(status()["effectiveDate"], "2026-12-01");

  EXPECT_EQ(std::get<Json>(apply_signed(pack_json("2027-01-01", "Jan 2027")))["applied"], true);
  EXPECT_EQ(status()["effectiveDate"], "2027-01-01");
}

TEST_F(RatesPacks, ExtraSmcLevelsAreAccepted) {
  Json pack = pack_json("2026-12-01", "December 1, 2026");
  // A level beyond the built-in ones is no fault, as long as the required ones are still there.
  pack["smcLevels"].push_back({{"code", "Q"}, {"cents", 1}, {"kOk", false}});
  EXPECT_EQ(std::get<Json>(apply_signed(pack))["applied"], true);
}

struct Refusal {
  const char* name;
  std::function<void(Json&)> change;
  const char* message;
};

TEST_F(RatesPacks, InvalidPacksAreRefusedInCheckOrder) {
  // Cases with two faults fix the order of the checks. Schema -1 does not decode and counts as
  // malformed, while 2 decodes and is unsupported. The amount sent as text has the right digits
  // but the wrong type.
  const Refusal refusals[] = {
      {"missing key", [](Json& p) { p.erase("smcK"); }, "Malformed rate-pack JSON."},
      {"amount as text", [](Json& p) { p["rows"][2]["alone"] = "113290"; }, "Malformed rate-pack JSON."},
      {"fractional amount", [](Json& p) { p["r10"] = 180.42; }, "Malformed rate-pack JSON."},
      {"negative schema", [](Json& p) { p["schema"] = -1; }, "Malformed rate-pack JSON."},
      {"schema before kind",
       [](Json& p) {
         p["schema"] = 2;
         p["kind"] = "other";
       },
       "Unsupported rate-pack schema."},
      {"kind", [](Json& p) { p["kind"] = "VA-compensation"; }, "Unrecognized rate-pack kind."},
      {"date shape", [](Json& p) { p["effectiveDate"] = "2026-1-01"; }, "Rate pack has a malformed effective date."},
      {"date separators", [](Json& p) { p["effectiveDate"] = "2026/12/01"; },
       "Rate pack has a malformed effective date."},
      {"seven rows", [](Json& p) { p["rows"].erase(7); }, "Rate pack must have exactly 8 rows (30%\u2013100%)."},
      {"rows swapped",
       [](Json& p) { std::swap(p["rows"][0], p["rows"][1]); },
       "Rate pack rows are out of order."},
      {"rows checked one by one",
       [](Json& p) {
         // Row 0 has a negative amount and row 1 says 50 where 40 belongs. The negative amount is
         // reported, so one row is checked in full before the next is looked at.
         p["rows"][0]["alone"] = -1;
         p["rows"][1]["rating"] = 50;
       },
       "Rate pack has a negative amount."},
      {"negative row amount", [](Json& p) { p["rows"][7]["spouseAa"] = -1; }, "Rate pack has a negative amount."},
      {"negative base", [](Json& p) { p["smcK"] = -5; }, "Rate pack has a negative base amount."},
      {"no SMC levels", [](Json& p) { p["smcLevels"] = Json::array(); }, "Rate pack has invalid SMC levels."},
      {"negative SMC", [](Json& p) { p["smcLevels"][3]["cents"] = -1; }, "Rate pack has invalid SMC levels."},
      {"missing R.2/T",
       [](Json& p) {
         auto& levels = p["smcLevels"];
         for (size_t i = 0; i < levels.size(); ++i)
           if (levels[i]["code"] == "R.2/T") levels.erase(i);
       },
       "Rate pack is missing an SMC level the app requires."},
      {"SMC code case", [](Json& p) { p["smcLevels"][0]["code"] = "l"; },
       "Rate pack is missing an SMC level the app requires."},
  };
  for (const auto& refusal : refusals) {
    // A fresh pack each time keeps one change from leaking into the next case. Signing comes after
    // the change, so the signature still matches.
    Json pack = pack_json("2026-12-01", "December 1, 2026");
    refusal.change(pack);
    Reply r = apply_signed(pack);
    auto* e = std::get_if<AppError>(&r);
    ASSERT_TRUE(e) << refusal.name << ": " << test::describe(r);
    EXPECT_EQ(e->kind, ErrorKind::Validation) << refusal.name;
    EXPECT_EQ(e->message, refusal.message) << refusal.name;
  }
  EXPECT_FALSE(stored().has_value());
  EXPECT_EQ(status()["source"], "builtin");
}

TEST_F(RatesPacks, SignatureCoversTheExactBytes) {
  std::string text = pack_json("2026-12-01", "December 1, 2026").dump(2);
  auto sig = dev_sign(text);
  auto refused = [&](const std::string& json, const std::vector<std::uint8_t>& s) {
    Reply r = apply(json, s);
    auto* e = std::get_if<AppError>(&r);
    return e ? e->message : test::describe(r);
  };
  std::string spaced = text;
  spaced.insert(spaced.find('{') + 1, " ");  // still the same JSON value
  EXPECT_EQ(refused(spaced, sig), "Rate pack failed its signature check.");
  std::string changed = text;
  // 18042 becomes 28042: still valid JSON with a non-negative amount, so only the signature can
  // tell.
  changed[changed.find("18042")] = '2';
  EXPECT_EQ(refused(changed, sig), "Rate pack failed its signature check.");
  auto flipped = sig;
  flipped[10] ^= 1;
  EXPECT_EQ(refused(text, flipped), "Rate pack failed its signature check.");

  // A signature of 63 or 65 bytes is malformed and has its own message; a 64-byte one that does
  // not match fails the check instead.
  std::vector<std::uint8_t> short_sig(sig.begin(), sig.end() - 1), long_sig = sig;
  long_sig.push_back(0);
  EXPECT_EQ(refused(text, short_sig), "Malformed rate-pack signature.");
  EXPECT_EQ(refused(text, long_sig), "Malformed rate-pack signature.");

  std::string not_json = "{\"kind\": ";
  EXPECT_EQ(refused(not_json, dev_sign(not_json)), "Malformed rate-pack JSON.");
  EXPECT_FALSE(stored().has_value());
}

TEST(RatesSignature, KeyIsCheckedBeforeTheSignature) {
  // The 63-byte signature is malformed as well, so getting the key's message shows that the key is
  // looked at first. The last key is valid hex but only 4 bytes long, where Ed25519 needs 32.
  std::vector<std::uint8_t> msg = {'x'}, sig63(63);
  const std::pair<const char*, std::string_view> keys[] = {
      {"", kNoRatesKeyText}, {"zz", "Invalid rates public key."}, {"d0e0d7db", "Invalid rates public key."}};
  for (const auto& [key, message] : keys) {
    Status s = verify_rates_signature(msg, sig63, key);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().kind, ErrorKind::Crypto);
    EXPECT_EQ(s.error().message, message);
    EXPECT_FALSE(rates_key_usable(key));
  }
}

TEST_F(RatesPacks, StoredPackThatFailsAnyCheckFallsBackToBuiltin) {
  auto signed_text = [](const Json& pack) {
    std::string text = pack.dump();
    return to_hex(dev_sign(text)) + "\n" + text;
  };
  Json seven_rows = pack_json("2026-12-01", "L");
  seven_rows["rows"].erase(0);
  std::string good = signed_text(pack_json("2026-12-01", "L"));
  std::string tampered = good;
  // The search starts after the line feed so that the change lands in the text and not in the
  // signature hex.
  tampered[tampered.find("18042", tampered.find('\n'))] = '9';

  // Between them these break the layout, the hex, the signature, the date and the rows. Keep a
  // text dated after 2026-01-01 last: it is still stored when the pack of that date is applied
  // below, and must not hold it back.
  const std::string stored_texts[] = {
      "",
      "no line feed",
      "zz\n{}",
      tampered,
      good.substr(2),                                    // signature hex cut short
      signed_text(pack_json("2025-12-01", "L")),         // not newer than the built-in pack
      signed_text(pack_json("2025-11-01", "L")),
      signed_text(seven_rows),
  };
  for (const auto& text : stored_texts) {
    ASSERT_TRUE(set_meta(app.db(), "rates_va", text).ok());
    auto loaded = load_rates_in_force(app.db());
    ASSERT_TRUE(loaded.ok());
    // Falling back is no error: the load succeeds and hands back the built-in pack object itself,
    // which is why pointers are compared.
    EXPECT_EQ(loaded->get(), builtin_rates_pack().get()) << text.substr(0, 140);
  }
  // A stored pack that fails no longer counts as the date in force.
  EXPECT_EQ(std::get<Json>(apply_signed(pack_json("2026-01-01", "Jan 2026")))["applied"], true);

  // The undamaged text loads, so the failures above came from the damage and not from how the test
  // builds it.
  ASSERT_TRUE(set_meta(app.db(), "rates_va", good).ok());
  EXPECT_EQ((*load_rates_in_force(app.db()))->effective_date, "2026-12-01");
}

TEST_F(RatesPacks, OnlyValidUtf8IsStored) {
  std::vector<std::uint8_t> sig(64, 1);
  // In order: an overlong form, a surrogate, a value above U+10FFFF, a cut-off sequence, a byte
  // UTF-8 never uses and a continuation byte with no start.
  const std::string invalid[] = {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xFF", "a\x80"};
  for (const auto& text : invalid) {
    Status s = store_rates_pack(app.db(), bytes_of(text), sig);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, "Rate pack is not UTF-8.");
  }
  EXPECT_FALSE(stored().has_value());
  // Sequences of two, three and four bytes are accepted. The literal is split after \xA9 because
  // the c that follows would otherwise be read as part of the hex escape.
  EXPECT_TRUE(store_rates_pack(app.db(), bytes_of("{\"label\": \"d\xC3\xA9" "c \xE2\x82\xAC \xF0\x9F\x98\x80\"}"), sig).ok());
}

}  // namespace
}  // namespace qb
