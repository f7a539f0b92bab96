// Call bodies: bounded nesting, byte arrays held compactly, and nothing that
// walks a tree recursively.
#include <gtest/gtest.h>

#include "app/call_body.hpp"
#include "app/command_runner.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {

// Gives depth arrays inside one object, so depth + 1 levels in all: nested_arrays(2) is
// {"a":[[]]}, three levels deep.
std::string nested_arrays(int depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

TEST(CallBody, RefusesNestingBeyondTheLimitBeforeBuildingIt) {
  // The object itself is one level; the arrays fill the rest.
  EXPECT_TRUE(std::holds_alternative<Json>(parse_body(nested_arrays(kMaxCallNesting - 1))));
  // The first depth is exactly one level over, since the enclosing object adds one. The second is
  // far past it and must get the same plain refusal rather than exhaust the stack.
  for (int depth : {kMaxCallNesting, 200000}) {
    auto parsed = parse_body(nested_arrays(depth));
    ASSERT_TRUE(std::holds_alternative<Rejection>(parsed)) << depth;
    EXPECT_EQ(std::get<Rejection>(parsed).text, "invalid JSON arguments: nested deeper than 256 levels");
  }
  // These objects are opened and never closed, so the text is also malformed. Getting the nesting
  // message shows the limit is applied while reading, before the missing end is reached.
  std::string objects_body;
  for (int i = 0; i < 300000; ++i) objects_body += "{\"a\":";
  auto objects = parse_body(objects_body);
  ASSERT_TRUE(std::holds_alternative<Rejection>(objects));
  EXPECT_EQ(std::get<Rejection>(objects).text, "invalid JSON arguments: nested deeper than 256 levels");
}

TEST(CallBody, BadJsonAndEmptyBodies) {
  // A body of nothing but whitespace stands for a call without arguments and becomes an empty
  // object, not a parse error.
  EXPECT_EQ(std::get<Json>(parse_body(" \n")), Json::object());
  auto bad = parse_body("{\"a\":");
  ASSERT_TRUE(std::holds_alternative<Rejection>(bad));
  // rfind with position 0 is a prefix test, which leaves the rest of the JSON library's wording
  // free to change.
  EXPECT_EQ(std::get<Rejection>(bad).text.rfind("invalid JSON arguments: [json.exception.parse_error", 0), 0u);
}

TEST(CallBody, TopLevelByteArraysAreHeldAsBytesAndDecodeForEveryListType) {
  // Only image is compacted. In mixed, 300 does not fit a byte; the array in deep is not at the
  // top level; and none has no elements, so each of these stays an ordinary array.
  const Json body = std::get<Json>(parse_body(R"({"image":[0,7,255],"mixed":[1,300],"deep":{"x":[1,2]},"none":[]})"));
  ASSERT_TRUE(body["image"].is_binary());
  EXPECT_EQ(body["image"].get_binary(), (std::vector<std::uint8_t>{0, 7, 255}));
  EXPECT_EQ(body["mixed"], Json::parse("[1,300]"));
  EXPECT_EQ(body["deep"]["x"], Json::parse("[1,2]"));
  EXPECT_EQ(body["none"], Json::array());

  // Through the dispatcher a compact array reads like any other.
  test::TestApp app;
  app.open_scratch_vault();
  CommandRunner runner(app.dispatcher);
  // An AppError instead of a Rejection shows that both compact arrays passed decoding and reached
  // the command itself.
  auto rates = runner.run("apply_rates_pack", R"({"json":[123,125],"sig":[1,2,3]})");
  ASSERT_TRUE(std::holds_alternative<AppError>(rates)) << test::describe(rates);
  EXPECT_EQ(std::get<AppError>(rates).message, "Malformed rate-pack signature.");
  // The ids fit in bytes although the command wants integers. Only a Rejection would be a decoding
  // failure; the command's own outcome does not matter here.
  auto exported = runner.run("export_documents", R"({"ids":[1,2],"destDir":")" + (app.home() / "out").string() + "\"}");
  EXPECT_FALSE(std::holds_alternative<Rejection>(exported)) << test::describe(exported);
  // Refusals read as they would for an ordinary array.
  EXPECT_EQ(std::get<Rejection>(runner.run("unlock", R"({"password":[1]})")).text,
            "invalid args `password` for command `unlock`: invalid type: sequence, expected a string");
  EXPECT_EQ(std::get<Rejection>(runner.run("set_document_tags", R"({"id":1,"tags":[1,2]})")).text,
            "invalid args `tags` for command `set_document_tags`: invalid type: integer `1`, expected a string");
}

TEST(CallBody, ScrubbingADeepValueBuiltInCodeDoesNotRecurse) {
  Json deep = "secret";
  for (int i = 0; i < 200000; ++i) {
    Json outer = Json::array();
    // Moving the inner value at each step keeps the build from copying an ever deeper tree.
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  scrub_strings(deep);
  // The walk down uses a pointer in a loop, so the test itself does not recurse either.
  const Json* inner = &deep;
  while (inner->is_array()) inner = &(*inner)[0];
  // Six NULs match the length of "secret": the characters are overwritten and the string keeps its
  // size.
  EXPECT_EQ(inner->get<std::string>(), std::string(6, '\0'));
}

TEST(CallBody, BinaryRepliesAreNotCopiedOnTheirWayOut) {
  std::vector<std::uint8_t> bytes(1 << 20, 0x5a);
  // The address is taken before the move. Finding the same address in the reply proves the buffer
  // was handed over, which equal contents alone would not.
  const std::uint8_t* data = bytes.data();
  WireReply w = to_wire(Binary{std::move(bytes)});
  ASSERT_TRUE(w.bytes);
  EXPECT_EQ(w.bytes->data(), data);
  EXPECT_EQ(w.view().size(), std::size_t{1} << 20);
  EXPECT_TRUE(w.body.empty());
}

}  // namespace
}  // namespace qb
