// Phone sync end to end: the commands of a real back end against the phone
// simulator (an independent Noise implementation) over TCP.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <future>

#include "app/command_runner.hpp"
#include "sync/blob_chunks.hpp"
#include "sync/offer.hpp"
#include "sync/phone_sim_process.hpp"
#include "sync/phone_state.hpp"
#include "sync/stored_files.hpp"
#include "sync/sync_vault_fixture.hpp"

namespace qb::sync {
namespace {

namespace fs = std::filesystem;
using test::PhoneSim;
using test::SyncEvents;
using test::T1;
using test::T2;
using test::T3;
using test::U;

// Three stored files with separate roles: the first starts on the desktop, the second on the
// phone, and the third exists on both sides with different contents.
const std::string kDeskFile = "blobs/" + std::string(32, 'a') + ".vdb";
const std::string kPhoneFile = "blobs/" + std::string(32, 'b') + ".vdb";
const std::string kPresentFile = "blobs/" + std::string(32, 'c') + ".vdb";

std::string b64(std::string_view s) { return base64_encode({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}); }

// Tries a loopback connection. False means that nothing accepts on the port any more, which is how
// the tests see that a listener has gone.
bool port_accepts(std::uint16_t port) {
  Socket s(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// Joins the vault fixture to a hub and an event collector. A test calls start() for an offer, or
// pair() to bring a simulator up to the matching code, and then drives the exchange through
// sync_phone_confirm like the user interface would.
class SyncPhone : public test::SyncVaultTest {
 protected:
  void SetUp() override {
    test::SyncVaultTest::SetUp();
    app.svc.sync.set_event_hub(&hub);
  }
  void TearDown() override {
    // Cancel comes first, while the hub is still attached, and the hub is detached before this
    // fixture's members are destroyed. The result is ignored because many tests have no offer left
    // by now.
    app.call("sync_phone_cancel");
    app.svc.sync.set_event_hub(nullptr);
  }

  // Starts pairing; returns the offer exactly as the QR code carries it.
  Json start() {
    Json r = app.ok("sync_phone_start");
    // The reply supplies host and port; the public key is taken from the key slots, where the
    // pairing keeps it.
    auto key = app.svc.sync.slots()->key_pair();
    EXPECT_TRUE(key.ok());
    return Json::parse(offer_json(r["host"], r["port"].get<std::uint16_t>(), (*key)->public_key));
  }
  // Pairs a phone with `data` and waits until both show the same code.
  std::unique_ptr<PhoneSim> pair(const Json& data, std::vector<std::string> extra = {}) {
    auto phone = std::make_unique<PhoneSim>(home(), start(), data, std::move(extra));
    // The desktop's event shows that the handshake is over on its side, and the phone's own line
    // is then awaited. If either is missing, the failure is recorded and the phone is still
    // returned.
    auto desk = events.wait();
    EXPECT_TRUE(desk.has_value()) << "no sync-phone event; phone said:\n" << phone->raw();
    auto sas = phone->wait_for("sas");
    if (desk && sas) {
      EXPECT_EQ((*desk)["stage"], "sas") << desk->dump();
      // Each side works the code out from its own handshake, so equal codes show that both ended
      // with the same hash.
      EXPECT_EQ((*desk)["sas"], (*sas)["code"]);
    }
    return phone;
  }
  // `n` journal entries made on the desktop, uids 0x1…, in one statement.
  void put_journal(int n) {
    // The recursive query counts from 1 to n, and each number becomes both the uid in hexadecimal
    // and the end of the description. Row 10000 gets a uid ending in 2710 and the text "desk
    // 10000".
    exec("INSERT INTO symptom_entries (sync_uid, updated_at, entry_date, created_at, description) "
         "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < " + std::to_string(n) +
         ") SELECT printf('%032x', x), '" + T1 + "', '2025-01-01', '2025-01-01', 'desk ' || x FROM k");
  }
  // `n` journal entries of the phone's, uids that the desktop does not use.
  static Json phone_journal(int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
      char uid[40];
      // One "f" and 31 digits make the full 32. The desktop's uids from put_journal begin with
      // zeros, so the two sets cannot meet.
      std::snprintf(uid, sizeof uid, "f%031x", i);
      rows.push_back({{"sync_uid", uid}, {"updated_at", T2}, {"entry_date", "2025-02-01"},
                      {"created_at", "2025-02-01"}, {"description", "phone " + std::to_string(i)}, {"severity", 4}});
    }
    return rows;
  }
  fs::path home() { return app.home(); }
  fs::path vault_dir() { return *app.svc.state.vault_dir; }
  const SecureBytes& file_key() { return app.svc.state.file_key; }
  std::string stored_text(const std::string& rel) {
    // A failed read comes back as its message in angle brackets, so a comparison with the expected
    // contents fails and shows the reason.
    auto bytes = read_stored_file(vault_dir(), rel, file_key());
    return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : "<" + bytes.error().message + ">";
  }

  EventHub hub;
  // Declared after the hub because its constructor registers a sink there; members are built in
  // this order.
  SyncEvents events{hub};
};

TEST_F(SyncPhone, FullExchangeMergesBothWays) {
  // The desktop's side.
  const auto tinnitus = put_condition(U("c1"), T1, "Tinnitus");
  (void)tinnitus;
  // The row id is kept because a document in the vault points to its condition by that local
  // number. In messages the link goes by sync id instead.
  const auto knee = put_condition(U("c2"), T1, "Knee");
  tag(put_document(U("d1"), T1, "Desk old"), {"old"});
  tag(put_document(U("d2"), T1, "Knee MRI", {{"related_condition_id", knee}, {"file_blob_path", kDeskFile}}),
      {"va", "desk"});
  // The phone has this document with the same time T3 and another title. On a tie the desktop's
  // row stays.
  put_document(U("d3"), T3, "Desk tie");
  // The phone edited this deadline at the very time of the deletion, T3. Between a deletion and an
  // edit of equal time the deletion wins.
  put_tombstone("deadline", U("x1"), T3);
  // The phone's deletion is from T2 and this edit from T3, so the row survives. The next
  // appointment was edited and deleted at T3 both, so it goes.
  put("appointments", U("a1"), T3, {{"title", "Edited after the phone deleted it"}, {"scheduled_at", "2025-06-01"}});
  put("appointments", U("a2"), T3, {{"title", "Deleted at the same time"}, {"scheduled_at", "2025-06-02"}});
  put("record_requests", U("r1"), T3, {{"what", "STRs"}, {"source", "NPRC"}, {"requested_on", "2025-01-05"},
                                    {"created_at", "2025-01-05"}});
  const std::vector<std::uint8_t> desk_bytes = {'d', 'e', 's', 'k'};
  ASSERT_TRUE(write_stored_file(vault_dir(), kDeskFile, file_key(), desk_bytes).ok());
  const std::string present = "desktop copy";
  const std::vector<std::uint8_t> present_bytes(present.begin(), present.end());
  ASSERT_TRUE(write_stored_file(vault_dir(), kPresentFile, file_key(), present_bytes).ok());

  // The phone's side. Its big file spans several chunks.
  std::string big(100000, '\0');
  // The pattern repeats every 251 bytes, an odd length, so chunks of a round size that were
  // swapped, lost or doubled would not line up with it again.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  auto doc = [](const std::string& uid, const char* at, const std::string& title) {
    return Json{{"sync_uid", uid}, {"updated_at", at}, {"title", title}, {"category", "Other"},
                {"added_at", "2025-01-01T00:00:00Z"}, {"file_blob_path", ""}, {"related_condition_id", nullptr}};
  };
  Json d1 = doc(U("d1"), T2, "Phone new");
  d1["__tags__"] = {"phone"};
  Json p1 = doc(U("p1"), T2, "Phone scan");
  p1.erase("related_condition_id");
  // The condition is named by its sync id under the prefixed key, and the plain column is removed,
  // because a row number of one database means nothing in another.
  p1["__fk__related_condition_id"] = U("c3");
  p1["file_blob_path"] = kPhoneFile;
  p1["__tags__"] = {"phone", "va"};
  // The document is new to the desktop but its file is not, and the phone holds other contents
  // under that name. The row must come in while the stored file stays as it was.
  Json p2 = doc(U("p2"), T2, "Already here");
  p2["file_blob_path"] = kPresentFile;
  Json p3 = doc(U("p3"), T2, "Lost condition");
  p3.erase("related_condition_id");
  // No condition on either side has this id, so the document must arrive with an empty link
  // instead of being refused.
  p3["__fk__related_condition_id"] = U("zz");
  Json phone_data = {
      {"tables",
       {{"conditions",
         {{{"sync_uid", U("c1")}, {"updated_at", T1}, {"name", "Tinnitus"}, {"is_service_connected", 1}},
          {{"sync_uid", U("c3")}, {"updated_at", T2}, {"name", "Back"}, {"is_service_connected", 0}}}},
        {"documents", {d1, doc(U("d3"), T3, "Phone tie"), p1, p2, p3}},
        {"symptom_entries",
         {{{"sync_uid", U("s1")}, {"updated_at", T2}, {"entry_date", "2025-02-01"}, {"created_at", "2025-02-01"},
           {"description", "ringing"}, {"severity", 5}, {"__fk__related_condition_id", U("c1")}}}},
        {"deadlines",
         {{{"sync_uid", U("x1")}, {"updated_at", T3}, {"title", "Edited as it was deleted"}, {"due_date", "2025-07-01"},
           {"created_at", "2025-01-01"}}}},
        {"record_requests",
         {{{"sync_uid", U("r1")}, {"updated_at", T2}, {"what", "Old STRs"}, {"source", "NPRC"},
           {"requested_on", "2025-01-05"}, {"created_at", "2025-01-05"}}}}}},
      {"tombstones", {{"appointment", U("a1"), T2}, {"appointment", U("a2"), T3}, {"record_request", U("r9"), T1}}},
      {"files", {{kPhoneFile, b64(big)}, {kPresentFile, b64("phone copy")}}},
      {"want", {{"documents", {U("d2")}}, {"record_requests", {U("r1")}}}},
      {"send_all", true},
  };

  auto phone = pair(phone_data);
  Json counts = app.ok("sync_phone_confirm");
  // Inserted are the condition c3, the documents p1, p2 and p3 and the entry s1, which makes five.
  // Updated is d1, whose phone copy is newer, and deleted is a2. The tie d3, the deleted deadline
  // x1 and the older request r1 count nowhere.
  EXPECT_EQ(counts, (Json{{"inserted", 5}, {"updated", 1}, {"deleted", 1}}));
  auto done = phone->wait_for("done");
  ASSERT_TRUE(done.has_value());

  // What the desktop asked for: not the tie, not the deleted-at-the-same-time
  // deadline, not its own newer request, not the equal condition.
  EXPECT_EQ((*done)["want"]["tables"],
            (Json{{"conditions", {U("c3")}}, {"documents", {U("d1"), U("p1"), U("p2"), U("p3")}}, {"symptom_entries", {U("s1")}}}));
  // The desktop lists its own deletion alone. The phone's tombstones are merged later, so they do
  // not appear in this manifest.
  EXPECT_EQ((*done)["manifest"]["tombstones"], Json::array({Json::array({"deadline", U("x1"), T3})}));

  // What the desktop sent: the unwanted condition first, then the document
  // pointing to it with its tags and file, then the request.
  const Json& rows = (*done)["rows"];
  // The phone asked for d2 and r1, yet three rows come: d2 points to c2, so that condition is sent
  // along, ahead of the document that needs it.
  ASSERT_EQ(rows.size(), 3u) << rows.dump();
  EXPECT_EQ(rows[0]["table"], "conditions");
  EXPECT_EQ(rows[0]["cols"]["sync_uid"], U("c2"));
  EXPECT_EQ(rows[1]["cols"]["sync_uid"], U("d2"));
  EXPECT_EQ(rows[1]["cols"]["__fk__related_condition_id"], U("c2"));
  // The tags were given as "va" then "desk" and arrive in name order.
  EXPECT_EQ(rows[1]["cols"]["__tags__"], Json({"desk", "va"}));
  EXPECT_EQ(rows[2]["cols"]["sync_uid"], U("r1"));
  EXPECT_EQ((*done)["files"], (Json{{kDeskFile, b64("desk")}}));

  // What the vault holds now.
  EXPECT_EQ(sql_value("SELECT title || '@' || updated_at FROM documents WHERE sync_uid = '" + U("d1") + "'"),
            "Phone new@" + std::string(T2));
  EXPECT_EQ(sql_value("SELECT title FROM documents WHERE sync_uid = '" + U("d3") + "'"), "Desk tie");
  EXPECT_EQ(sql_value("SELECT what FROM record_requests WHERE sync_uid = '" + U("r1") + "'"), "STRs");
  EXPECT_EQ(count("deadlines"), "0");
  EXPECT_EQ(sql_value("SELECT group_concat(sync_uid) FROM appointments"), U("a1"));
  // The deletion of r9 is recorded although the desktop had no such row. The one for a1 is not, as
  // the desktop's later edit overruled it.
  EXPECT_EQ(sql_value("SELECT group_concat(sync_uid || '@' || deleted_at, ' ') FROM (SELECT * FROM tombstones "
                      "ORDER BY sync_uid)"),
            U("a2") + "@" + T3 + " " + U("r9") + "@" + T1 + " " + U("x1") + "@" + T3);
  EXPECT_EQ(sql_value("SELECT c.name FROM documents d JOIN conditions c ON c.id = d.related_condition_id "
                      "WHERE d.sync_uid = '" + U("p1") + "'"),
            "Back");
  EXPECT_EQ(sql_value("SELECT related_condition_id FROM documents WHERE sync_uid = '" + U("p3") + "'"), "<null>");
  EXPECT_EQ(sql_value("SELECT c.sync_uid FROM symptom_entries s JOIN conditions c ON c.id = s.related_condition_id"),
            U("c1"));
  EXPECT_EQ(tags_of(U("d1")), "phone");
  EXPECT_EQ(tags_of(U("p1")), "phone,va");
  EXPECT_EQ(tags_of(U("d2")), "desk,va");
  // The newer d1 replaced its tags, and a tag that no document uses any longer is removed with
  // them.
  EXPECT_EQ(sql_value("SELECT count(*) FROM tags WHERE name = 'old'"), "0");
  EXPECT_EQ(stored_text(kPhoneFile), big);
  EXPECT_EQ(stored_text(kPresentFile), present);  // never overwritten
  // The received file must stand under its final name, with no partial copy left beside it.
  EXPECT_FALSE(fs::exists(vault_dir() / "blobs" / (std::string(32, 'b') + ".part")));
  // The merge has to leave the database with its full set of sync triggers.
  EXPECT_EQ(sync_trigger_count(), "18");

  // One offer, one exchange: the channel is gone.
  EXPECT_EQ(app.rejection("sync_phone_confirm"), "No phone is connected.");
}

TEST_F(SyncPhone, TenThousandRowsEachWayTravelWithListsInParts) {
  put_journal(10000);
  // The uids of the two sides do not overlap, so each of the phone's rows is an insert and the
  // table ends at 10000 + 10000 rows.
  auto phone = pair({{"tables", {{"symptom_entries", phone_journal(10000)}}}});
  Json counts = app.ok("sync_phone_confirm");
  EXPECT_EQ(counts, (Json{{"inserted", 10000}, {"updated", 0}, {"deleted", 0}}));
  // Longer than the default wait, since the phone prints this line after taking in ten thousand
  // rows.
  auto done = phone->wait_for("done", std::chrono::seconds(120));
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ((*done)["manifest"]["tables"]["symptom_entries"].size(), 10000u);
  EXPECT_EQ((*done)["want"]["tables"]["symptom_entries"].size(), 10000u);
  EXPECT_EQ((*done)["rows"].size(), 10000u);
  // The desktop's entries are numbered from 1, so the last index, 9999, holds "desk 10000". The
  // phone's are numbered from 0, so its last is 9999, which is 270f in hexadecimal.
  EXPECT_EQ((*done)["rows"][9999]["cols"]["description"], "desk 10000");
  EXPECT_EQ(count("symptom_entries"), "20000");
  EXPECT_EQ(sql_value("SELECT description FROM symptom_entries WHERE sync_uid = 'f" + std::string(27, '0') + "270f'"),
            "phone 9999");
}

TEST_F(SyncPhone, APhoneThatCannotReadPartsGetsTheOldErrorAndNothingMerges) {
  put_journal(2000);  // a manifest of about 110 kB
  // The phone is from before parts: it does not say it reads them.
  auto phone = pair({{"tables", {{"symptom_entries", phone_journal(3)}}}}, {"--no-parts"});
  EXPECT_EQ(app.rejection("sync_phone_confirm"), "message too large for one frame");
  EXPECT_TRUE(phone->wait_for("error").has_value());
  // The phone's three entries would make 2003 if the merge had gone ahead in spite of the error.
  EXPECT_EQ(count("symptom_entries"), "2000");
}

TEST_F(SyncPhone, AStalledPhoneHoldsUpNoOtherCommand) {
  Json offer = start();
  auto phone = std::make_unique<PhoneSim>(home(), offer, Json::object(), std::vector<std::string>{"--stall"});
  ASSERT_TRUE(events.wait().has_value());
  ASSERT_TRUE(phone->wait_for("sas").has_value());
  // The runner is what keeps a slow command off the others' path, so the test goes through it
  // instead of calling the commands directly.
  CommandRunner runner(app.dispatcher);
  // Turns the reply callback into a future, so the test can ask whether confirm has finished
  // without blocking on it.
  std::promise<Reply> confirmed;
  auto confirm = confirmed.get_future();
  runner.submit("sync_phone_confirm", "{}", [&](Reply r) { confirmed.set_value(std::move(r)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let confirm start waiting on the phone

  // Both the serial UI queue and the vault are free while the phone is silent.
  Reply status = runner.run("app_status", "{}");
  Reply conditions = runner.run("list_conditions", "{}");
  // A wait of zero seconds just looks. If confirm had already ended, the two quick replies above
  // would prove nothing about a stalled phone.
  EXPECT_EQ(confirm.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "confirm was not waiting";
  EXPECT_TRUE(std::holds_alternative<Json>(status)) << qb::test::describe(status);
  EXPECT_TRUE(std::holds_alternative<Json>(conditions)) << qb::test::describe(conditions);

  // Destroying the simulator kills its process, which closes the connection, and the desktop's
  // pending read fails.
  phone.reset();  // the phone goes away: the exchange ends at once
  ASSERT_EQ(confirm.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  Reply r = confirm.get();
  ASSERT_TRUE(std::holds_alternative<Rejection>(r)) << qb::test::describe(r);
  // The prefix shows that confirm ended in the read from the phone and not for some other reason.
  EXPECT_EQ(std::get<Rejection>(r).text.rfind("recv:", 0), 0u) << std::get<Rejection>(r).text;
}

TEST_F(SyncPhone, AConditionMadeOnBothDevicesUnderOneNameBecomesOneCondition) {
  // Sync ids as a phone sends them: 32 hex digits, here readable at the front.
  auto id = [](const char* head) { return head + std::string(32 - std::strlen(head), '0'); };
  // The two devices gave the same two conditions different sync ids, so matching by id alone would
  // make four conditions out of two.
  const std::string desk_tinnitus = id("c1"), desk_knee = id("c2"), phone_tinnitus = id("c3"), phone_knee = id("c4");
  put("conditions", desk_tinnitus, T1, {{"name", "Tinnitus"}, {"is_service_connected", 0}});
  put("conditions", desk_knee, T3, {{"name", "Knee"}, {"is_service_connected", 1}, {"va_rating", 30}});
  // The entries point to the phone's condition ids, which the desktop must translate into its own
  // when it links them.
  auto entry = [](const std::string& uid, const std::string& condition) {
    return Json{{"sync_uid", uid}, {"updated_at", T2}, {"entry_date", "2025-02-01"}, {"created_at", "2025-02-01"},
                {"description", "flare"}, {"__fk__related_condition_id", condition}};
  };
  const Json phone_data = {
      {"tables",
       {{"conditions",
         {{{"sync_uid", phone_tinnitus}, {"updated_at", T2}, {"name", "Tinnitus"}, {"is_service_connected", 1},
           {"va_rating", 10}},
          {{"sync_uid", phone_knee}, {"updated_at", T2}, {"name", "Knee"}, {"is_service_connected", 0}}}},
        {"symptom_entries", {entry(id("51"), phone_tinnitus), entry(id("52"), phone_knee)}}}}};

  // The counts to expect are two inserts, which are the entries, and one update, which is
  // Tinnitus, since T2 is later than T1. Neither condition is inserted, because both names exist
  // already.
  auto phone = pair(phone_data);
  // The newer phone Tinnitus updates ours; our newer Knee stays as it is.
  EXPECT_EQ(app.ok("sync_phone_confirm"), (Json{{"inserted", 2}, {"updated", 1}, {"deleted", 0}}));
  ASSERT_TRUE(phone->wait_for("done").has_value());
  // Both rows keep the desktop's sync ids. Tinnitus has taken the phone's flag, rating 10 and time
  // T2; Knee still has rating 30 and T3.
  EXPECT_EQ(sql_value("SELECT group_concat(sync_uid || ':' || name || ':' || is_service_connected || ':' || "
                      "coalesce(va_rating, '-') || ':' || updated_at, ' ') FROM (SELECT * FROM conditions ORDER BY name)"),
            desk_knee + ":Knee:1:30:" + T3 + " " + desk_tinnitus + ":Tinnitus:1:10:" + T2);
  // Each entry now hangs on the desktop's condition of the same name, although it arrived with the
  // phone's id.
  EXPECT_EQ(sql_value("SELECT group_concat(s.sync_uid || '>' || c.sync_uid, ' ') FROM (SELECT * FROM symptom_entries "
                      "ORDER BY sync_uid) s JOIN conditions c ON c.id = s.related_condition_id"),
            id("51") + ">" + desk_tinnitus + " " + id("52") + ">" + desk_knee);

  // The next sync knows the phone's conditions: nothing is wanted or taken in again.
  phone = pair(phone_data);
  EXPECT_EQ(app.ok("sync_phone_confirm"), (Json{{"inserted", 0}, {"updated", 0}, {"deleted", 0}}));
  auto done = phone->wait_for("done");
  ASSERT_TRUE(done.has_value());
  // The phone still lists its conditions under its own ids. Unless the desktop remembered which
  // rows they stand for, it would ask for them again at every sync.
  EXPECT_EQ((*done)["want"]["tables"], Json::object());
  EXPECT_EQ(count("conditions"), "2");
}

// Each exchange carries one good row and then one hostile or broken one (or
// a deletion): the exchange is refused with a clear message before anything
// of it is committed, and a later exchange without the bad row goes through.
TEST_F(SyncPhone, BadRowsRefuseTheWholeExchangeBeforeAnythingIsKept) {
  // This row owns a stored file. Later cases try to claim that file from another document and to
  // delete the row with a time in the far future.
  put_document(U("desk"), T1, "Desk scan", {{"file_blob_path", kDeskFile}});
  const std::string desk_text = "desk original";
  ASSERT_TRUE(write_stored_file(vault_dir(), kDeskFile, file_key(),
                                std::vector<std::uint8_t>(desk_text.begin(), desk_text.end()))
                  .ok());
  auto doc = [](const std::string& uid, const std::string& title) {
    return Json{{"sync_uid", uid}, {"updated_at", T2}, {"title", title}, {"category", "Other"},
                {"added_at", "2025-01-01T00:00:00Z"}, {"file_blob_path", ""}};
  };
  // Changes or adds one key in a row that is otherwise acceptable, so each case is refused for
  // that single reason.
  auto with = [&](const std::string& key, const Json& value) {
    Json d = doc(U("bad"), "Bad");
    d[key] = value;
    return d;
  };
  struct Case {
    const char* what;
    Json bad_row;  // a documents row, or null when `tombstone` is the bad part
    Json tombstone;
    std::string message;
  };
  // A refusal names the row by its sync id. Where the id itself has the wrong form, the message
  // leaves it out, so those cases do not use this prefix.
  const std::string refused = "refused documents row " + U("bad") + ": ";
  const std::vector<Case> cases = {
      {"path out of the store", with("file_blob_path", "blobs/../vault.db"), nullptr,
       refused + "its file path is not a stored file of the vault"},
      {"another row's file", with("file_blob_path", kDeskFile), nullptr,
       refused + "its file belongs to another document"},
      {"far future", with("updated_at", "9999-12-31T23:59:59.999Z"), nullptr,
       refused + "updated_at is more than a day in the future"},
      {"time of another form", with("updated_at", "2025-02-01 00:00:00"), nullptr,
       refused + "updated_at is not a time of the form YYYY-MM-DDTHH:MM:SS.mmmZ"},
      {"text where a number goes", with("file_size", "big"), nullptr, refused + "file_size should be a whole number"},
      {"number where text goes", with("title", 7), nullptr, refused + "title should be text"},
      {"tags not names", with("__tags__", Json::array({1})), nullptr, refused + "tags should be a list of names"},
      {"condition not a sync id", with("__fk__related_condition_id", "c1"), nullptr,
       refused + "related_condition_id does not name a row by its sync id"},
      {"sync id of another form", doc("phone-doc-1", "Bad"), nullptr,
       "refused documents row: its sync id is not 32 lower-case hexadecimal digits"},
      {"deletion of another form", nullptr, Json::array({"document", "x", T1}),
       "refused documents deletion: its sync id is not 32 lower-case hexadecimal digits"},
      {"deletion in the far future", nullptr, Json::array({"document", U("desk"), "9999-01-01T00:00:00.000Z"}),
       "refused documents deletion " + U("desk") + ": deleted_at is more than a day in the future"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The good row stands before the bad one, so a merge that committed rows as they arrived would
    // leave "Good" behind and fail the title check.
    Json rows = Json::array({doc(U("good"), "Good")});
    if (!c.bad_row.is_null()) rows.push_back(c.bad_row);
    Json data = {{"tables", {{"documents", rows}}}, {"send_all", true}};
    if (!c.tombstone.is_null()) data["tombstones"] = Json::array({c.tombstone});
    // A refused exchange uses up its pairing too, so each case pairs again.
    auto phone = pair(data);
    EXPECT_EQ(app.rejection("sync_phone_confirm"), c.message);
    // The whole table is compared, which shows that neither the good row nor the bad one was kept
    // and that the desktop's own row was not deleted.
    EXPECT_EQ(sql_value("SELECT group_concat(title) FROM documents"), "Desk scan");
    EXPECT_EQ(count("tombstones"), "0");
    EXPECT_EQ(stored_text(kDeskFile), desk_text);
  }

  // The same phone without the bad row syncs, and may update the desktop
  // row that owns the file.
  Json own = doc(U("desk"), "Desk scan, renamed on the phone");
  // The path is the same one that was refused for another document. Here the sync id is that of
  // the owner, so the claim is accepted.
  own["file_blob_path"] = kDeskFile;
  auto phone = pair({{"tables", {{"documents", {doc(U("good"), "Good"), own}}}}, {"send_all", true}});
  // "Good" is the insert, and the desktop's document, T1 against the phone's T2, is the update.
  EXPECT_EQ(app.ok("sync_phone_confirm"), (Json{{"inserted", 1}, {"updated", 1}, {"deleted", 0}}));
  EXPECT_EQ(stored_text(kDeskFile), desk_text);
}

TEST_F(SyncPhone, PhoneSpeakingGarbageEndsThePairingWithAHandshakeEvent) {
  Json offer = start();
  PhoneSim phone(home(), offer, Json::object(), {"--garbage"});
  // Waits for the event itself and not for a code, as pair() would, because the handshake fails
  // before there is a code to show.
  auto ev = events.wait();
  ASSERT_TRUE(ev.has_value()) << phone.raw();
  EXPECT_EQ(*ev, (Json{{"stage", "error"}, {"message", "handshake"}}));
  EXPECT_FALSE(port_accepts(offer["port"].get<std::uint16_t>()));  // the listener is gone
  EXPECT_EQ(app.rejection("sync_phone_confirm"), "No phone is connected.");
}

TEST_F(SyncPhone, ConfirmNeedsAConnectedPhoneAndAnUnlockedVault) {
  EXPECT_EQ(app.rejection("sync_phone_confirm"), "No phone is connected.");
  auto phone = pair(Json::object());
  {
    // The vault state is shared with the service, so it is changed under its mutex. The block
    // releases the lock before the next command runs.
    std::lock_guard lock(app.svc.state.mutex);
    app.svc.state.drop_vault();
  }
  // The refused confirm still uses up the connection: the same call again finds no phone, and the
  // phone sees its connection close.
  EXPECT_EQ(app.rejection("sync_phone_confirm"), "Unlock your vault first.");
  EXPECT_EQ(app.rejection("sync_phone_confirm"), "No phone is connected.");
  EXPECT_TRUE(phone->wait_for("error").has_value());  // the phone saw the connection close
}

TEST_F(SyncPhone, StartingAgainReplacesTheOfferButKeepsTheKey) {
  Json first = app.ok("sync_phone_start");
  auto key1 = app.svc.sync.slots()->key_pair().value();
  Json second = app.ok("sync_phone_start");
  auto key2 = app.svc.sync.slots()->key_pair().value();
  EXPECT_EQ(key1->public_key, key2->public_key);
  EXPECT_NE(first["port"], second["port"]);
  const auto old_port = first["port"].get<std::uint16_t>();
  // The old listener is told to stop by a flag and may notice it a little later, so the port is
  // tried up to 30 times with 100 ms between tries, about three seconds in all.
  for (int i = 0; i < 30 && port_accepts(old_port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(port_accepts(old_port));
  EXPECT_EQ(app.ok("sync_phone_cancel"), Json(nullptr));
  // Cancelling with nothing left to cancel gives the same null reply and no error.
  EXPECT_EQ(app.ok("sync_phone_cancel"), Json(nullptr));
  EXPECT_EQ(events.count(), 0u);  // a stop by flag is silent
}

TEST(SyncOffer, OfferJsonAndQrPicture) {
  // All bytes start at zero and just the first and last are set, so the key reads "ab", sixty
  // zeros and "01": 64 digits, with the byte order visible at both ends.
  PublicKey pk{};
  pk[0] = 0xab;
  pk[31] = 0x01;
  const std::string offer = offer_json("192.168.1.20", 50123, pk);
  EXPECT_EQ(offer, R"({"v":1,"host":"192.168.1.20","port":50123,"pk_hex":"ab)" + std::string(60, '0') + R"(01"})");
  auto svg = qr_svg(offer);
  ASSERT_TRUE(svg.ok()) << svg.error().message;
  EXPECT_EQ(svg->rfind("<?xml", 0), 0u);
  EXPECT_NE(svg->find("version=\"1.1\""), std::string::npos);
  // Finds the first name=" in the picture and reads the number after it. The 2 skips the equals
  // sign and the quote, and stoi stops at the first character that is not a digit, so a unit after
  // the number does no harm. A missing attribute gives 0, which fails the size check.
  auto attr = [&](const std::string& name) {
    auto at = svg->find(name + "=\"");
    return at == std::string::npos ? 0 : std::stoi(svg->substr(at + name.size() + 2));
  };
  const int size = attr("width");
  EXPECT_GE(size, 220);
  EXPECT_EQ(attr("height"), size);
  // Both colours must be written out, so the contrast of the code does not depend on the page
  // behind it.
  EXPECT_NE(svg->find("fill=\"#000\""), std::string::npos);
  EXPECT_NE(svg->find("fill=\"#fff\""), std::string::npos);
}

}  // namespace
}  // namespace qb::sync
