// A fresh scratch vault per test, with every command registered, plus the
// few direct SQL peeks the record tests need.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_app.hpp"

namespace qb::test {

class VaultTest : public ::testing::Test {
 protected:
  void SetUp() override { app.open_scratch_vault(); }

  // First column of the first row, as text ("<null>" for NULL, "<no row>" for none).
  std::string sql_value(const std::string& sql) {
    auto s = app.db().prepare(sql);
    if (!s.ok()) return "prepare failed: " + s.error().message;
    auto row = s->step();
    if (!row.ok() || !row.value()) return "<no row>";
    return s->is_null(0) ? "<null>" : s->text(0);
  }

  void exec(const std::string& sql) {
    auto st = app.db().exec(sql);
    ASSERT_TRUE(st.ok()) << st.error().message;
  }

  std::int64_t add_condition(const std::string& name, bool service_connected = true) {
    Json c = app.ok("create_condition", {{"name", name}, {"isServiceConnected", service_connected}});
    return c.is_object() ? c["id"].get<std::int64_t>() : -1;
  }

  static std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
  }

  TestApp app;
};

// "<kind>: <message>" for compact expectations.
inline std::string err_text(const AppError& e) { return std::string(kind_name(e.kind)) + ": " + e.message; }

}  // namespace qb::test
