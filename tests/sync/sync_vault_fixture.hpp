// A scratch vault plus a staging database, and terse ways to put rows with
// chosen sync_uids and timestamps into either, for the merge tests.
#pragma once

#include <gtest/gtest.h>

#include "store/vault_test_base.hpp"
#include "sync/merge.hpp"
#include "sync/rows.hpp"

namespace qb::sync::test {

inline constexpr const char* T1 = "2025-01-01T00:00:00.000Z";
inline constexpr const char* T2 = "2025-02-01T00:00:00.000Z";
inline constexpr const char* T3 = "2025-03-01T00:00:00.000Z";

// A sync id (32 lower-case hex digits, as a phone must send) that still reads
// as its label: the label's bytes in hex, padded with zeros.
inline std::string U(std::string_view label) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : label) out += {kHex[c >> 4], kHex[c & 15]};
  return out + std::string(32 - out.size(), '0');
}

class SyncVaultTest : public qb::test::VaultTest {
 protected:
  Db& vault() { return app.db(); }

  // Inserts with the sync columns given, so the insert trigger leaves them be.
  std::int64_t put(const std::string& table, const std::string& uid, const std::string& at, const Json& cols) {
    std::string names = "sync_uid, updated_at", params = "?1, ?2";
    int n = 2;
    for (const auto& [k, v] : cols.items()) {
      names += ", " + k;
      params += ", ?" + std::to_string(++n);
    }
    auto s = vault().prepare("INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")");
    EXPECT_TRUE(s.ok()) << s.error().message;
    s->bind(1, uid).bind(2, at);
    n = 2;
    for (const auto& [k, v] : cols.items()) bind_json(*s, ++n, v);
    auto st = s->run();
    EXPECT_TRUE(st.ok()) << st.error().message;
    return vault().last_insert_id();
  }
  std::int64_t put_condition(const std::string& uid, const std::string& at, const std::string& name) {
    return put("conditions", uid, at, {{"name", name}});
  }
  std::int64_t put_document(const std::string& uid, const std::string& at, const std::string& title,
                            const Json& extra = Json::object()) {
    Json cols = {{"title", title}, {"category", "Other"}, {"added_at", "2025-01-01T00:00:00Z"}};
    cols.update(extra);
    return put("documents", uid, at, cols);
  }
  void put_tombstone(const std::string& entity, const std::string& uid, const std::string& at) {
    exec("INSERT OR REPLACE INTO tombstones VALUES ('" + entity + "', '" + uid + "', '" + at + "')");
  }
  void tag(std::int64_t doc, const std::vector<std::string>& names) {
    for (const auto& n : names) ASSERT_TRUE(link_tag(vault(), doc, n).ok());
  }
  std::string tags_of(const std::string& uid) {
    return sql_value("SELECT group_concat(name, ',') FROM (SELECT t.name FROM document_tags dt JOIN tags t ON "
                     "t.id = dt.tag_id JOIN documents d ON d.id = dt.document_id WHERE d.sync_uid = '" +
                     uid + "' ORDER BY t.name)");
  }
  std::string count(const std::string& sql) { return sql_value("SELECT count(*) FROM " + sql); }
  std::string sync_trigger_count() {
    return count("sqlite_master WHERE type = 'trigger' AND (name LIKE 'trg_%_sync_%' OR name LIKE 'trg_%_tombstone')");
  }

  // Staging with the peer's tombstones; rows are staged with stage() after.
  void open_stage(const std::vector<Tombstone>& tombstones = {}) {
    auto s = open_staging(tombstones);
    ASSERT_TRUE(s.ok()) << s.error().message;
    staging.emplace(std::move(s).value());
  }
  void stage(const std::string& table, Json cols) {
    if (!staging) open_stage();
    auto st = stage_row(*staging, *synced_table(table), std::move(cols));
    ASSERT_TRUE(st.ok()) << st.error().message;
  }
  MergeResult merge() {
    if (!staging) open_stage();
    auto r = merge_staging(vault(), *staging);
    EXPECT_TRUE(r.ok()) << r.error().message;
    return r.ok() ? r.value() : MergeResult{};
  }
  static Json doc_cols(const std::string& uid, const std::string& at, const std::string& title) {
    return {{"sync_uid", uid}, {"updated_at", at}, {"title", title}, {"category", "Other"},
            {"added_at", "2025-01-01T00:00:00Z"}, {"file_blob_path", ""}};
  }

  std::optional<Db> staging;
};

}  // namespace qb::sync::test
