/*
 * Reads typed members out of a JSON object for the record decoders. A failed read returns a
 * placeholder and stores a rejection, so a decoder can read straight through and let finish
 * decide. The reader keeps only a reference to the object, which must outlive it.
 */
#include "store/record_fields.hpp"

namespace qb {

RecordReader::RecordReader(std::string_view command, std::string_view arg, const Json& object)
    : command_(command), arg_(arg), object_(object) {}

// An argument that is not an object behaves like one with no members, so required fields are then
// reported missing.
const Json* RecordReader::member(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

bool RecordReader::accepts(const Json& v, ArgType type) {
  auto reason = check_value(v, type);
  if (!reason) return true;
  // Only the first reason is kept, so the order of a decoder's reads decides which bad member is
  // reported.
  if (!failure_) failure_ = Rejection{invalid_args_text(command_, arg_, *reason)};
  return false;
}

std::string RecordReader::text(std::string_view key) {
  const Json* v = member(key);
  if (!v) {
    if (!failure_) {
      failure_ = Rejection{invalid_args_text(command_, arg_, "missing field `" + std::string(key) + "`")};
    }
    return {};
  }
  return accepts(*v, ArgType::String) ? v->get<std::string>() : std::string();
}

std::optional<std::string> RecordReader::opt_text(std::string_view key) { return text_patch(key).value; }
std::optional<std::int64_t> RecordReader::opt_int(std::string_view key) { return int_patch(key).value; }
std::optional<double> RecordReader::opt_number(std::string_view key) { return number_patch(key).value; }

Patch<std::string> RecordReader::text_patch(std::string_view key) {
  const Json* v = member(key);
  if (!v) return {};
  if (v->is_null()) return {true, std::nullopt};
  // A wrong type returns the same empty patch as an absent key; only the stored failure tells them
  // apart.
  if (!accepts(*v, ArgType::String)) return {};
  return {true, v->get<std::string>()};
}

Patch<std::int64_t> RecordReader::int_patch(std::string_view key) {
  const Json* v = member(key);
  if (!v) return {};
  if (v->is_null()) return {true, std::nullopt};
  if (!accepts(*v, ArgType::Int)) return {};
  // Dereferencing is sound only because accepts has already passed the value as an Int.
  return {true, *as_strict_i64(*v)};
}

Patch<double> RecordReader::number_patch(std::string_view key) {
  const Json* v = member(key);
  if (!v) return {};
  if (v->is_null()) return {true, std::nullopt};
  if (!accepts(*v, ArgType::Number)) return {};
  return {true, v->get<double>()};
}

Status change_one_row(Db& db, std::string_view sql, std::int64_t id, std::string missing) {
  QB_ASSIGN(Stmt s, db.prepare(sql));
  QB_TRY(s.bind(1, id).run());
  // SQLite does not treat a statement that matches no row as an error, so the change count is what
  // reveals an unknown id.
  if (db.changes() == 0) return AppError::validation(std::move(missing));
  return {};
}

}  // namespace qb
