// A build configured without a rate-pack key, as the program is by default:
// even a pack signed with the development key (whose private half is in
// this repository) is refused with a clear message, a stored one is ignored,
// and the rate status says packs cannot be checked.
#include <gtest/gtest.h>

#include "benefits/dev_rates_key.hpp"
#include "benefits/rates_in_force.hpp"
#include "benefits/rates_pack_fixture.hpp"
#include "benefits/rates_signature.hpp"
#include "store/meta.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {

TEST(BuildWithoutRatesKey, RefusesEveryPackAndSaysSo) {
  ASSERT_EQ(rates_public_key_hex(), "");
  test::TestApp app;
  app.open_scratch_vault();

  // The forged pack of the attack: far in the future, every amount zero.
  Json forged = test::pack_json("2099-01-01", "January 1, 2099");
  forged["r10"] = 0;
  const std::string text = forged.dump();
  AppError e = app.err("apply_rates_pack", {{"json", test::bytes_of(text)}, {"sig", test::dev_sign(text)}});
  EXPECT_EQ(e.kind, ErrorKind::Crypto);
  EXPECT_EQ(e.message, kNoRatesKeyText);
  EXPECT_FALSE(get_meta(app.db(), "rates_va").value().has_value());

  // A pack that reached the vault some other way (an old backup) is ignored.
  ASSERT_TRUE(set_meta(app.db(), "rates_va", to_hex(test::dev_sign(text)) + "\n" + text).ok());
  EXPECT_EQ(load_rates_in_force(app.db()).value().get(), builtin_rates_pack().get());

  EXPECT_EQ(app.ok("get_rates_status").dump(),
            R"({"source":"builtin","effectiveLabel":"December 1, 2025","effectiveDate":"2025-12-01","packsVerifiable":false})");
}

}  // namespace
}  // namespace qb
