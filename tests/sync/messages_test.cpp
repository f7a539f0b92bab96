// The JSON forms of the sync messages: what we write, what we accept, and
// what we refuse.
#include <gtest/gtest.h>

#include "sync/messages.hpp"

namespace qb::sync {
namespace {

// Whole strings are compared, not parsed values, so the order of the fields, the lack of spaces
// and the name around each variant are all fixed here. A change to any of them changes what a peer
// receives.
TEST(SyncMessages, EncodesEachVariantInItsExactForm) {
  Manifest m;
  m.tables["conditions"] = {{"u1", "2025-01-01T00:00:00.000Z"}};
  m.tombstones = {{"document", "u2", "2025-01-02T00:00:00.000Z"}};
  // Entries travel as arrays without field names: a table row is [uid, time] and a tombstone is
  // [kind, uid, time], so position alone gives each text its meaning. A manifest with its flags
  // unset has no "parts" key.
  EXPECT_EQ(encode_msg(m).value(),
            R"({"Manifest":{"tables":{"conditions":[["u1","2025-01-01T00:00:00.000Z"]]},)"
            R"("tombstones":[["document","u2","2025-01-02T00:00:00.000Z"]]}})");
  EXPECT_EQ(encode_msg(Want{{{"documents", {"a", "b"}}}}).value(), R"({"Want":{"tables":{"documents":["a","b"]}}})");
  // A null column is written as null rather than left out, so a cleared rating can be told apart
  // from one that was not sent.
  EXPECT_EQ(encode_msg(RowMsg{"conditions", {{"name", "Knee"}, {"va_rating", nullptr}}}).value(),
            R"({"Row":{"table":"conditions","cols":{"name":"Knee","va_rating":null}}})");
  EXPECT_EQ(encode_msg(BlobChunk{"blobs/x.vdb", "QUJD", true}).value(),
            R"({"BlobChunk":{"rel":"blobs/x.vdb","data_b64":"QUJD","last":true}})");
  // The variant without fields is a bare JSON string, so the decoder has to accept two shapes at
  // the top level: an object and a string.
  EXPECT_EQ(encode_msg(DoneSending{}).value(), R"("DoneSending")");
}

TEST(SyncMessages, DecodesWhatItEncodesAndToleratesLayoutAndExtraFields) {
  // The samples include an empty data piece and a column that holds a list, two values a text-only
  // round trip would miss.
  const std::vector<Msg> all = {Manifest{{{"documents", {{"u", "t"}}}}, {{"condition", "c", "t"}}},
                                Want{{{"conditions", {"x"}}}}, RowMsg{"documents", {{"__tags__", {"a"}}}},
                                BlobChunk{"aux/n", "", false}, DoneSending{}};
  for (const auto& m : all) {
    auto back = decode_msg(encode_msg(m).value());
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, m);
  }
  // Fields come in another order than the encoder writes, with spaces around every token, and the
  // unknown "sha" is skipped instead of refused.
  auto spaced = decode_msg(" { \"BlobChunk\" : { \"last\" : false , \"rel\" : \"blobs/a\" , \"data_b64\" : \"QQ\" ,"
                           " \"sha\" : \"newer phone\" } } ");
  ASSERT_TRUE(spaced.ok()) << spaced.error().message;
  EXPECT_EQ(std::get<BlobChunk>(*spaced), (BlobChunk{"blobs/a", "QQ", false}));
}

TEST(SyncMessages, RefusesMalformedMessagesWithADecodeError) {
  // Repeated fields and variants are errors at the level of the message itself. Repeated keys
  // inside "cols" are treated differently, as a later test shows.
  const char* bad[] = {
      R"({"Want":{}})",                                                 // missing field
      R"({"Manifest":{"tables":{}}})",                                  // missing tombstones
      R"({"BlobChunk":{"rel":"blobs/a","data_b64":""}})",               // missing last
      R"({"Want":{"tables":{},"tables":{}}})",                          // duplicate field
      R"({"Row":{"table":"a","cols":{}},"Row":{"table":"b","cols":{}}})",  // duplicate variant
      R"({"Hello":{}})",                                                // unknown variant
      R"("Goodbye")",                                                   // unknown bare variant
      R"({"Want":{"tables":{}},"Row":{"table":"a","cols":{}}})",        // two variants
      R"({"BlobChunk":{"rel":"blobs/a","data_b64":"","last":"yes"}})",  // wrong type
      R"({"Manifest":{"tables":{"t":[["only-one"]]},"tombstones":[]}})",  // pair of one
      R"({"Manifest":{"tables":{},"tombstones":[["a","b"]]}})",         // triple of two
      R"({"Row":{"table":"a","cols":[]}})",                             // cols not a map
      R"(DoneSending)",                                                 // not JSON
  };
  for (const char* text : bad) {
    auto m = decode_msg(text);
    ASSERT_FALSE(m.ok()) << text;
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means the message has this prefix.
    EXPECT_EQ(m.error().message.rfind("decode: ", 0), 0u) << text << " -> " << m.error().message;
  }
}

TEST(SyncMessages, DuplicateKeysInsideColsFollowTheReadersRule) {
  // The columns are free-form data, so a repeated key is not refused there: the later value
  // replaces the earlier one, and "a" then "b" gives "b".
  auto m = decode_msg(R"({"Row":{"table":"conditions","cols":{"name":"a","name":"b"}}})");
  ASSERT_TRUE(m.ok()) << m.error().message;
  EXPECT_EQ(std::get<RowMsg>(*m).cols["name"], "b");
}

TEST(SyncMessages, TextThatIsNotUtf8IsAnEncodeError) {
  // The bytes FF and FE cannot occur in UTF-8. The failure has to come back as an error result,
  // not as an exception out of the JSON writer.
  auto r = encode_msg(RowMsg{"conditions", {{"name", std::string("\xff\xfe")}}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message.rfind("encode: ", 0), 0u) << r.error().message;
}

}  // namespace
}  // namespace qb::sync

namespace qb::sync {
namespace {

// The quick reader may decline a text by returning nothing, but what it does take must equal the
// result of decode_msg. The flag in each case also fixes which texts it takes, so a reader that
// declined everything would fail.
TEST(SyncMessages, TheQuickChunkReaderAgreesWithTheFullReaderOrStandsAside) {
  struct Case {
    const char* text;
    bool quick;  // taken by the quick reader
  } cases[] = {
      {R"({"BlobChunk":{"rel":"blobs/a","data_b64":"QUJD","last":true}})", true},
      {R"( { "BlobChunk" : { "last" : false , "data_b64" : "" , "rel" : "aux/b" } } )", true},
      {R"({"BlobChunk":{"rel":"blobs\/a","data_b64":"QUJD","last":true}})", false},      // escape in rel
      {R"({"BlobChunk":{"rel":"blobs/a","data_b64":"QU\/D","last":true}})", false},      // escape in the piece
      {R"({"BlobChunk":{"rel":"blobs/a","data_b64":"QUJD","last":true,"sha":"x"}})", false},  // extra field
      {R"({"BlobChunk":{"rel":"blobs/a","rel":"blobs/b","data_b64":"","last":true}})", false},  // duplicate
      {R"({"BlobChunk":{"rel":"blobs/a","data_b64":"QUJD"}})", false},                   // missing last
      {R"({"BlobChunk":{"rel":"blobs/a","data_b64":"QUJD","last":1}})", false},          // wrong type
      {R"({"BlobChunk":{"rel":"blobs/a","data_b64":"QUJD","last":true}} x)", false},     // trailing text
      {R"({"BlobChunk":{"rel":"blobs/é","data_b64":"","last":true}})", false},           // non-ASCII rel
      {R"({"Row":{"table":"documents","cols":{}}})", false},
  };
  for (const auto& c : cases) {
    auto quick = scan_blob_chunk(c.text);
    EXPECT_EQ(quick.has_value(), c.quick) << c.text;
    // Some declined texts are valid, such as the one with an extra field, and others are
    // malformed, so there is no common result to compare for them.
    if (!quick) continue;
    auto full = decode_msg(c.text);
    ASSERT_TRUE(full.ok()) << c.text;
    EXPECT_EQ(std::get<BlobChunk>(*full), (BlobChunk{quick->rel, std::string(quick->data_b64), quick->last})) << c.text;
  }
}

TEST(SyncMessages, PartsOfLongListsHaveTheirOwnNamesAndTheAnnouncement) {
  // The last two members are independent flags. The first changes the name to "ManifestPart"; the
  // second adds "parts":1, by which the sender says that it can read parts itself.
  Manifest part{{{"documents", {{"u", "t"}}}}, {}, true, true};
  EXPECT_EQ(encode_msg(part).value(),
            R"({"ManifestPart":{"tables":{"documents":[["u","t"]]},"tombstones":[],"parts":1}})");
  EXPECT_EQ(encode_msg(Want{{{"documents", {"u"}}}, true}).value(), R"({"WantPart":{"tables":{"documents":["u"]}}})");
  for (const Msg& m : {Msg(part), Msg(Want{{}, true}), Msg(Manifest{{}, {}, false, true})})
    EXPECT_EQ(decode_msg(encode_msg(m).value()).value(), m);
  // Only a positive whole number announces parts.
  EXPECT_FALSE(std::get<Manifest>(decode_msg(R"({"Manifest":{"tables":{},"tombstones":[],"parts":"yes"}})").value())
                   .reads_parts);
}

}  // namespace
}  // namespace qb::sync
