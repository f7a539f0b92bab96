// Manifests and want lists longer than one message: cut into parts that each
// fit, joined back whole, refused when a peer sends more than the ceilings.
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "sync/parts.hpp"
#include "sync/socket_pair.hpp"

namespace qb::sync {
namespace {

// Gives 32 hexadecimal digits padded with zeros, so 255 becomes thirty zeros and "ff". Different
// numbers give different uids.
std::string uid(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%032x", i);
  return buf;
}

// Each table entry takes 64 bytes of JSON with its comma, so the 10000 rows come to about 640 kB,
// and the 3000 appointment tombstones add 78 bytes each, about 234 kB. That forces cuts inside
// tables as well as inside the tombstones.
Manifest long_manifest() {
  Manifest m;
  for (int i = 0; i < 6000; ++i) m.tables["documents"].emplace_back(uid(i), "2025-01-01T00:00:00.000Z");
  m.tables["conditions"];  // an empty table survives the cut
  for (int i = 0; i < 4000; ++i) m.tables["symptom_entries"].emplace_back(uid(i), "2025-02-01T00:00:00.000Z");
  for (int i = 0; i < 3000; ++i) m.tombstones.push_back({"appointment", uid(i), "2025-03-01T00:00:00.000Z"});
  m.tombstones.push_back({"document", "a \"quoted\"\\ uid\n", "t"});  // escaped text counts as escaped
  m.reads_parts = true;
  return m;
}

Want long_want() {
  Want w;
  // A quoted uid and its comma take 35 bytes, so the two tables together are about 350 kB and the
  // cutting has to carry on from one table into the next.
  for (int i = 0; i < 5000; ++i) w.tables["documents"].push_back(uid(i));
  for (int i = 0; i < 5000; ++i) w.tables["deadlines"].push_back(uid(i));
  return w;
}

// Each part fits one message and is well filled; only the last is plain.
template <class T>
void expect_well_cut(const std::vector<T>& parts, const char* plain, const char* part_name) {
  // With few parts the fill check below would say little, since the last part is exempt from it.
  ASSERT_GT(parts.size(), 5u);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string json = encode_msg(parts[i]).value();
    EXPECT_LE(json.size(), kMaxMessageJson) << "part " << i;
    const bool last = i + 1 == parts.size();
    // The last part holds whatever is left and may be short. The others must be over nine tenths
    // full, which catches a cutter that fits the limit by cutting far too early.
    if (!last) EXPECT_GT(json.size(), kMaxMessageJson * 9 / 10) << "part " << i;
    // The closing quote and colon belong to the prefix, so "Manifest" does not also match
    // "ManifestPart". The plain name on the last part is what tells the reader to stop gathering.
    EXPECT_EQ(json.rfind(std::string("{\"") + (last ? plain : part_name) + "\":", 0), 0u) << json.substr(0, 40);
  }
}

TEST(SyncParts, AListThatFitsOneMessageTravelsAsItAlwaysDid) {
  Manifest small;
  small.tables["documents"] = {{"u", "t"}};
  // The single result equals the input with no flag added, so even a peer that knows nothing of
  // parts can read it.
  EXPECT_EQ(split_manifest(small), std::vector<Manifest>{small});
  EXPECT_EQ(encode_msg(split_manifest(small)[0]).value(),
            R"({"Manifest":{"tables":{"documents":[["u","t"]]},"tombstones":[]}})");
  Want want{{{"documents", {"u"}}}};
  EXPECT_EQ(split_want(want), std::vector<Want>{want});
}

TEST(SyncParts, ALongManifestAndWantAreCutIntoFullPartsAndJoinedBackWhole) {
  const Manifest manifest = long_manifest();
  const Want want = long_want();
  expect_well_cut(split_manifest(manifest), "Manifest", "ManifestPart");
  expect_well_cut(split_want(want), "Want", "WantPart");

  test::ChannelPair ch;
  // The desktop reads on its own thread while the phone sends; on one thread a send could block
  // once the socket buffers were full.
  auto desk = std::async(std::launch::async, [&] {
    auto m = recv_manifest(*ch.desktop);
    // The want list follows on the same channel, so recv_manifest must stop exactly at the plain
    // manifest. Reading one message more would swallow the first want part.
    auto w = recv_want(*ch.desktop);
    return std::make_pair(std::move(m), std::move(w));
  });
  for (const auto& part : split_manifest(manifest)) ASSERT_TRUE(ch.phone->send(part).ok());
  for (const auto& part : split_want(want)) ASSERT_TRUE(ch.phone->send(part).ok());
  auto [m, w] = desk.get();
  ASSERT_TRUE(m.ok()) << m.error().message;
  ASSERT_TRUE(w.ok()) << w.error().message;
  EXPECT_EQ(*m, manifest);
  EXPECT_EQ(*w, want);
}

TEST(SyncParts, SendingPartsNeedsAPeerThatReadsThem) {
  test::ChannelPair ch;
  // The last argument says whether the peer reads parts. With false, a long list is refused as a
  // whole instead of being cut.
  EXPECT_EQ(send_manifest(*ch.desktop, long_manifest(), false).error().message, "message too large for one frame");
  EXPECT_EQ(send_want(*ch.desktop, long_want(), false).error().message, "message too large for one frame");
  // Nothing went out: the first thing the phone reads is what comes next.
  ASSERT_TRUE(send_manifest(*ch.desktop, Manifest{}, false).ok());
  // Had a part of the long list gone out before the error, it would arrive here in place of the
  // empty manifest. The "parts":1 is added by send_manifest, as the manifest passed in did not set
  // it.
  auto first = ch.phone->recv();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(encode_msg(*first).value(), R"({"Manifest":{"tables":{},"tombstones":[],"parts":1}})");
}

TEST(SyncParts, APeerCannotMakeUsGatherWithoutEnd) {
  struct Case {
    const char* what;
    std::function<void(test::TestPhone&)> send;
    bool want;
    std::string error;
  };
  // Each copy of this message says that more will follow. An empty uid costs three bytes with its
  // comma, so 16000 of them fit one message at about 48 kB, and 32 messages make 512000 entries.
  Want many;
  many.more = true;
  many.tables["documents"] = std::vector<std::string>(16000, "");
  const std::vector<Case> cases = {
      {"too many parts",
       [](test::TestPhone& p) {
         // The loop includes the limit itself, so it sends one part more than allowed.
         for (std::size_t i = 0; i <= kMaxListParts; ++i) ASSERT_TRUE(p.send(Manifest{{}, {}, true}).ok());
       },
       false, "manifest too large"},
      {"too many entries",
       [&](test::TestPhone& p) {
         for (int i = 0; i < 32; ++i) ASSERT_TRUE(p.send(many).ok());
       },
       true, "want list too large"},
      {"another message between parts",
       [](test::TestPhone& p) {
         ASSERT_TRUE(p.send(Manifest{{}, {}, true}).ok());
         ASSERT_TRUE(p.send(Want{}).ok());
       },
       false, "expected manifest"},
      {"a manifest part among want parts",
       [](test::TestPhone& p) {
         ASSERT_TRUE(p.send(Want{{}, true}).ok());
         ASSERT_TRUE(p.send(Manifest{{}, {}, true}).ok());
       },
       true, "expected want list"},
  };
  for (const auto& c : cases) {
    test::ChannelPair ch;
    // A list that is accepted gives "<ok>", which equals none of the expected errors, so
    // acceptance fails the comparison below.
    auto desk = std::async(std::launch::async, [&]() -> std::string {
      if (c.want) {
        auto w = recv_want(*ch.desktop);
        return w.ok() ? "<ok>" : w.error().message;
      }
      auto m = recv_manifest(*ch.desktop);
      return m.ok() ? "<ok>" : m.error().message;
    });
    // An ASSERT that fails inside these functions leaves that function alone, so desk.get() still
    // runs and the thread is joined before the channel goes.
    c.send(*ch.phone);
    EXPECT_EQ(desk.get(), c.error) << c.what;
  }
}

}  // namespace
}  // namespace qb::sync
