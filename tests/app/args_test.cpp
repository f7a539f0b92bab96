// How the bridge decodes a call's arguments before any command runs.
#include <gtest/gtest.h>

#include "support/test_app.hpp"

namespace qb {
namespace {

// One row of the table: args is the call body as JSON text, and text is the whole expected
// rejection, compared for equality rather than searched for.
struct RejectCase {
  const char* command;
  const char* args;
  const char* text;
};

TEST(ArgsDecoding, RejectsBadArgumentsInPlainText) {
  // The numeric rows sit just outside each range: u32 ends at 4294967295 and u8 at 255. A missing
  // key and an explicit null are worded differently for a required argument, so both are listed.
  // In a list, the message describes the offending element, not the list.
  const RejectCase cases[] = {
      {"unlock", R"({"password":5})", "invalid args `password` for command `unlock`: invalid type: integer `5`, expected a string"},
      {"unlock", R"({})", "command unlock missing required key password"},
      {"unlock", R"({"password":null})", "invalid args `password` for command `unlock`: invalid type: null, expected a string"},
      {"get_document", R"({"id":1.5})", "invalid args `id` for command `get_document`: invalid type: floating point `1.5`, expected i64"},
      {"get_document", R"({"id":"7"})", "invalid args `id` for command `get_document`: invalid type: string \"7\", expected i64"},
      {"set_auto_lock_minutes", R"({"minutes":-1})", "invalid args `minutes` for command `set_auto_lock_minutes`: invalid value: integer `-1`, expected u32"},
      {"set_auto_lock_minutes", R"({"minutes":4294967296})", "invalid args `minutes` for command `set_auto_lock_minutes`: invalid value: integer `4294967296`, expected u32"},
      {"set_remember_signin", R"({"password":"x","enabled":"yes"})", "invalid args `enabled` for command `set_remember_signin`: invalid type: string \"yes\", expected a boolean"},
      // The first failing argument, in table order, is the one named.
      {"set_remember_signin", R"({"enabled":1,"password":2})", "invalid args `password` for command `set_remember_signin`: invalid type: integer `2`, expected a string"},
      {"ocr_page", R"({"image":[1,256]})", "invalid args `image` for command `ocr_page`: invalid value: integer `256`, expected u8"},
      {"export_documents", R"({"ids":[1,"2"],"destDir":"/tmp"})", "invalid args `ids` for command `export_documents`: invalid type: string \"2\", expected i64"},
      {"list_documents", R"({"filter":[]})", "invalid args `filter` for command `list_documents`: invalid type: sequence, expected a map"},
      {"no_such_command", R"({})", "unknown command `no_such_command`"},
  };
  for (const auto& c : cases) {
    // A fresh app per row keeps state left by one rejected call from influencing the next.
    test::TestApp app;
    EXPECT_EQ(app.rejection(c.command, Json::parse(c.args)), c.text) << c.command << " " << c.args;
  }
}

// Both spellings have to decode and then read back as an empty optional, so a handler cannot tell
// them apart.
TEST(ArgsDecoding, OptionalArgumentsTreatAbsentAndNullAlike) {
  const CommandSpec* spec = find_command("setup");
  ASSERT_NE(spec, nullptr);
  for (const char* text : {R"({"password":"p"})", R"({"password":"p","dataDir":null})"}) {
    Json body = Json::parse(text);
    auto decoded = decode_args(*spec, body);
    // Asserted rather than expected, because std::get on the next line throws if decoding gave a
    // rejection.
    ASSERT_TRUE(std::holds_alternative<Args>(decoded)) << text;
    EXPECT_FALSE(std::get<Args>(decoded).opt_str("dataDir").has_value()) << text;
  }
}

TEST(ArgsDecoding, StringsArriveUntrimmedAndExtraMembersAreIgnored) {
  const CommandSpec* spec = find_command("setup");
  Json body = Json::parse(R"({"password":"  p  ","dataDir":"  ","other":1})");
  auto decoded = decode_args(*spec, body);
  ASSERT_TRUE(std::holds_alternative<Args>(decoded));
  const Args& a = std::get<Args>(decoded);
  EXPECT_EQ(a.str("password"), "  p  ");
  // A blank string still counts as a given value: the optional is filled with two spaces, so any
  // trimming or emptiness check falls to whoever reads it.
  EXPECT_EQ(*a.opt_str("dataDir"), "  ");
  EXPECT_FALSE(a.values.contains("other"));  // not decoded, and not readable by name
}

// The JSON parser keeps 2.0 as a floating point number, and decoding looks at that stored type
// instead of asking whether the value is whole. The message keeps the ".0", so it shows why the
// value was refused.
TEST(ArgsDecoding, WholeNumberFloatsAreNotIntegers) {
  test::TestApp app;
  EXPECT_EQ(app.rejection("get_document", Json::parse(R"({"id":2.0})")),
            "invalid args `id` for command `get_document`: invalid type: floating point `2.0`, expected i64");
}

TEST(ArgsDecoding, AnUnthrottledCallIsNotCountedWhenDecodingFails) {
  test::TestApp app;
  // Each call fails on the argument's type, so no password is ever compared. The counter must
  // therefore still be zero after five of them.
  for (int i = 0; i < 5; ++i) app.rejection("unlock", Json::parse(R"({"password":5})"));
  EXPECT_EQ(app.svc.state.failed_attempts, 0u);
}

TEST(AppErrorJson, MembersInOrderAndRetryOnlyWhenSet) {
  // Comparing the dumped text, not parsed values, pins the member order as well as the absence of
  // retryAfterMs when no delay is set.
  EXPECT_EQ(app_error_json(AppError::validation("Document not found.")).dump(),
            R"({"kind":"validation","message":"Document not found."})");
  AppError throttled{ErrorKind::WrongPassword, "Incorrect master password.", 1000};
  EXPECT_EQ(app_error_json(throttled).dump(),
            R"({"kind":"wrongPassword","message":"Incorrect master password.","retryAfterMs":1000})");
}

}  // namespace
}  // namespace qb
