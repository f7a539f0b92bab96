// Helpers shared by the record modules. Reading the members of a record
// argument (NewAppointment, a patch, a filter…) that arrives as a JSON
// object: the bridge only checks that the argument is an object; this reader
// checks each member's type so that bad input is turned away as a plain-text
// rejection before it reaches the database. Unknown members are ignored.
// Plus the small column writers the record modules share. Not thread-safe
// beyond what Db is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/app_error.hpp"
#include "app/args.hpp"
#include "app/json.hpp"
#include "store/db.hpp"

namespace qb {

// One member of a patch: not given (key absent), given as null, or given
// with a value. Nullable columns distinguish all three.
template <class T>
struct Patch {
  bool given = false;
  std::optional<T> value;  // nullopt with given = true means "set NULL"
};

// A decoded record, or the rejection that names the first bad member.
template <class T>
using Decoded = std::variant<T, Rejection>;

class RecordReader {
 public:
  // `command` and `arg` name the call for the rejection text.
  RecordReader(std::string_view command, std::string_view arg, const Json& object);

  // Required string: absent gives "missing field `key`"; null or another type
  // gives the decoder's "invalid type" reason.
  std::string text(std::string_view key);
  // Absent and null both give nullopt.
  std::optional<std::string> opt_text(std::string_view key);
  std::optional<std::int64_t> opt_int(std::string_view key);
  std::optional<double> opt_number(std::string_view key);
  // Absent, null or a value, kept apart.
  Patch<std::string> text_patch(std::string_view key);
  Patch<std::int64_t> int_patch(std::string_view key);
  Patch<double> number_patch(std::string_view key);

  // The first failure met, if any; later reads do not replace it.
  const std::optional<Rejection>& failure() const { return failure_; }

  // `value` when every read succeeded, otherwise the first rejection.
  template <class T>
  Decoded<T> finish(T value) const {
    if (failure_) return *failure_;
    return value;
  }

 private:
  const Json* member(std::string_view key) const;
  bool accepts(const Json& v, ArgType type);

  std::string command_;
  std::string arg_;
  const Json& object_;
  std::optional<Rejection> failure_;
};

// A nullable column's value as JSON: the value, or null.
template <class T>
Json or_null(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// Runs a one-column update `sql` whose parameters are ?1 the value (a value
// or an optional, nullopt binding NULL) and ?2 the row id.
template <class T>
Status update_column(Db& db, std::string_view sql, const T& value, std::int64_t id) {
  QB_ASSIGN(Stmt s, db.prepare(sql));
  return s.bind(1, value).bind(2, id).run();
}

// Runs `sql` binding ?1 to `id`; fails with validation `missing` when no row
// changed (deletes and single-row updates of a record that must exist).
Status change_one_row(Db& db, std::string_view sql, std::int64_t id, std::string missing);

}  // namespace qb
