// Phone-sync failures are plain texts that reach the user unchanged (a prefix,
// a space and the cause), not AppError kinds. Inside the sync code they ride in
// an AppError of kind internal so Result/QB_TRY work as everywhere else; the
// sync commands hand the message on as a plain-text rejection.
#pragma once

#include <string>
#include <string_view>

#include "app/app_error.hpp"

namespace qb::sync {

inline AppError fail(std::string_view text) { return AppError::internal(std::string(text)); }

// "prefix: cause" — the prefix carries its own colon, as in "recv:".
inline AppError fail(std::string_view prefix, std::string_view cause) {
  return AppError::internal(std::string(prefix) + " " + std::string(cause));
}

// A database failure from the store layer, re-worded as "database: <engine text>".
inline AppError db_fail(const AppError& e) {
  constexpr std::string_view kPrefix = "Database error: ";
  std::string_view msg = e.message;
  if (msg.substr(0, kPrefix.size()) == kPrefix) msg.remove_prefix(kPrefix.size());
  return fail("database:", msg);
}

// Store errors as the sync protocol words them.
inline Status db_status(Status s) { return s.ok() ? s : Status(db_fail(s.error())); }

template <class T>
Result<T> db_result(Result<T> r) {
  if (!r.ok()) return db_fail(r.error());
  return r;
}

}  // namespace qb::sync
