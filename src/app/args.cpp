/*
 * Turns a call's JSON body into typed arguments, or into the text that says why it does not fit.
 * decode_args walks the command's spec, lets check_value judge each member it finds, and moves
 * accepted members into an Args. The typed readers then convert without checking again, so they
 * rely on that pass having run. Byte arrays may arrive as one compact binary value, and both the
 * check and the readers allow for that form beside plain arrays.
 */
#include "app/args.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <limits>

#include "crypto/secure_bytes.hpp"

namespace qb {

std::string invalid_args_text(std::string_view command, std::string_view arg, std::string_view reason) {
  return "invalid args `" + std::string(arg) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

std::string missing_key_text(std::string_view command, std::string_view arg) {
  return "command " + std::string(command) + " missing required key " + std::string(arg);
}

std::string unknown_command_text(std::string_view command) {
  return "unknown command `" + std::string(command) + "`";
}

namespace {

// Shows scalars with their content and containers by kind only. Binary reads as a sequence because
// parse_body makes it out of a JSON array, so the caller is told the type it sent.
std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::string: return "string " + v.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case Json::value_t::array:
    case Json::value_t::binary: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

// Null checked against ArgType::U32, for instance, gives "invalid type: null, expected u32".
std::string invalid_type(const Json& v, std::string_view expected) {
  return "invalid type: " + describe(v) + ", expected " + std::string(expected);
}

std::string_view expected_name(ArgType t) {
  switch (t) {
    case ArgType::String: return "a string";
    case ArgType::Bool: return "a boolean";
    case ArgType::Int: return "i64";
    case ArgType::U32: return "u32";
    case ArgType::Number: return "f64";
    case ArgType::StringList: return "a sequence of strings";
    case ArgType::IntList: return "a sequence of i64";
    case ArgType::ByteList: return "a sequence of u8";
    case ArgType::Object: return "a map";
    case ArgType::ObjectList: return "a sequence of maps";
    case ArgType::List: return "a sequence";
  }
  return "a value";
}

}  // namespace

// Accepts JSON integers only: 3.0 is stored as a float and gives nullopt, even though its value is
// whole.
std::optional<std::int64_t> as_strict_i64(const Json& v) {
  if (v.is_number_integer()) {
    // is_number_integer is true for unsigned storage too, so that case is range-checked before the
    // cast: 9223372036854775808 is one past the int64 maximum and gives nullopt instead of turning
    // negative.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    return v.get<std::int64_t>();
  }
  return std::nullopt;
}

// Nullopt means accepted; otherwise the text is the reason, which for a list comes from the first
// element that fails. Members of an object are not examined, so whoever decodes a nested record
// has to check them.
std::optional<std::string> check_value(const Json& v, ArgType type) {
  auto bad = [&] { return std::optional<std::string>(invalid_type(v, expected_name(type))); };
  // A binary value holds integers 0..255 (see parse_body): fine for any list
  // of integers or of anything.
  if (v.is_binary()) {
    if (type == ArgType::ByteList || type == ArgType::IntList || type == ArgType::List) return std::nullopt;
    // The same reason an array would get: its first element is an integer.
    const Json first = v.get_binary().front();
    // front() needs at least one byte, which holds for parsed bodies because parse_body leaves an
    // empty array as an array. [7] against StringList gives "invalid type: integer `7`, expected a
    // string".
    if (type == ArgType::StringList) return invalid_type(first, expected_name(ArgType::String));
    if (type == ArgType::ObjectList) return invalid_type(first, expected_name(ArgType::Object));
    return bad();
  }
  switch (type) {
    case ArgType::String:
      return v.is_string() ? std::nullopt : bad();
    case ArgType::Bool:
      return v.is_boolean() ? std::nullopt : bad();
    case ArgType::Int:
      if (!v.is_number_integer()) return bad();
      // The type is right but the magnitude is not, hence "invalid value" rather than "invalid
      // type".
      if (!as_strict_i64(v)) return "invalid value: integer `" + v.dump() + "`, expected i64";
      return std::nullopt;
    case ArgType::U32: {
      if (!v.is_number_integer()) return bad();
      // The stored form decides how to compare: a huge unsigned value read as int64 could turn
      // negative, while a signed one must first be shown not to be below zero.
      bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
                                         : (v.get<std::int64_t>() >= 0 &&
                                            v.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max());
      if (!fits) return "invalid value: integer `" + v.dump() + "`, expected u32";
      return std::nullopt;
    }
    case ArgType::Number:
      // Integers pass as well; number() converts them to double.
      return v.is_number() ? std::nullopt : bad();
    case ArgType::Object:
      return v.is_object() ? std::nullopt : bad();
    case ArgType::List:
      return v.is_array() ? std::nullopt : bad();
    case ArgType::StringList:
    case ArgType::IntList:
    case ArgType::ByteList:
    case ArgType::ObjectList: {
      if (!v.is_array()) return bad();
      // ByteList falls to U32 here only to complete the choice; the loop handles bytes itself and
      // never uses item for them.
      ArgType item = type == ArgType::StringList ? ArgType::String
                     : type == ArgType::IntList  ? ArgType::Int
                     : type == ArgType::ObjectList ? ArgType::Object
                                                 : ArgType::U32;
      for (const auto& e : v) {
        if (type == ArgType::ByteList) {
          if (!e.is_number_integer()) return invalid_type(e, "u8");
          auto i = as_strict_i64(e);
          // [12, 300] stops at 300 with "invalid value: integer `300`, expected u8". The empty
          // optional is tested first because it stands for integers beyond int64.
          if (!i || *i < 0 || *i > 255) return "invalid value: integer `" + e.dump() + "`, expected u8";
          continue;
        }
        if (auto r = check_value(e, item)) return r;
      }
      return std::nullopt;
    }
  }
  return bad();
}

namespace {
// Iterating a binary value visits the value itself once, not its bytes, so readers such as ints()
// need a real array with one number per byte.
Json binary_as_array(const Json& v) {
  Json out = Json::array();
  for (std::uint8_t b : v.get_binary()) out.push_back(b);
  return out;
}
}  // namespace

// Arguments are checked in spec order and the first failure ends decoding, when earlier members
// may already have left body. Members the spec does not name cause no rejection.
std::variant<Args, Rejection> decode_args(const CommandSpec& spec, Json& body) {
  if (!body.is_object()) {
    return Rejection{"invalid args for command `" + std::string(spec.name) + "`: " +
                     invalid_type(body, "a map of arguments")};
  }
  // Args keeps a pointer to spec, so spec must outlive the returned value.
  Args args(spec);
  for (const auto& a : spec.args) {
    const std::string key(a.name);
    auto it = body.find(key);
    bool given = it != body.end() && !it->is_null();
    if (!given) {
      // Missing and null count alike for an optional argument: it is left out of values, and has()
      // then returns false.
      if (a.optional) continue;
      if (it != body.end()) {  // present but null for a required argument
        return Rejection{invalid_args_text(spec.name, a.name, invalid_type(*it, expected_name(a.type)))};
      }
      return Rejection{missing_key_text(spec.name, a.name)};
    }
    // The check has to precede the move below, which empties the value it reads.
    if (auto reason = check_value(*it, a.type)) return Rejection{invalid_args_text(spec.name, a.name, *reason)};
    // Moved, not copied: a page image is held once.
    if (it->is_binary() && a.type != ArgType::ByteList) args.values[key] = binary_as_array(*it);
    else args.values[key] = std::move(*it);
  }
  return args;
}

// Strings are overwritten in place and the tree keeps its shape, so the pointers waiting in the
// list stay valid throughout.
void scrub_strings(Json& root) {
  // Iterative: a body's depth is bounded by parse_body, but values built in
  // code are not, and the stack must never be the limit.
  std::vector<Json*> pending{&root};
  while (!pending.empty()) {
    Json* j = pending.back();
    pending.pop_back();
    if (j->is_string()) {
      auto& s = j->get_ref<std::string&>();
      secure_zero(s.data(), s.size());
    } else if (j->is_structured()) {
      for (auto& e : *j) pending.push_back(&e);
    }
  }
}

const Json& Args::declared(std::string_view name) const {
  bool known = false;
  for (const auto& a : spec_->args) known = known || a.name == name;
  if (!known) {
    std::string text = "command `" + std::string(spec_->name) + "` read undeclared argument `" + std::string(name) + "`";
#ifdef QB_STRICT_ARGS
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
#else
    throw std::logic_error(text);
#endif
  }
  // Static, so the reference returned for an omitted argument outlives this call; other references
  // point into values and last only while that entry does.
  static const Json null_value;
  auto it = values.find(name);
  return it == values.end() ? null_value : *it;
}

bool Args::has(std::string_view name) const { return !declared(name).is_null(); }
const Json& Args::json(std::string_view name) const { return declared(name); }
// An omitted optional argument reads as null, on which get throws; use opt_str or has() first.
std::string Args::str(std::string_view name) const { return json(name).get<std::string>(); }
std::optional<std::string> Args::opt_str(std::string_view name) const {
  return has(name) ? std::optional<std::string>(str(name)) : std::nullopt;
}
bool Args::boolean(std::string_view name) const { return json(name).get<bool>(); }
std::optional<bool> Args::opt_bool(std::string_view name) const {
  return has(name) ? std::optional<bool>(boolean(name)) : std::nullopt;
}
// The optional is dereferenced untested, which holds for a present Int or U32 argument. If it may
// be absent, go through opt_i64 or has().
std::int64_t Args::i64(std::string_view name) const { return *as_strict_i64(json(name)); }
std::optional<std::int64_t> Args::opt_i64(std::string_view name) const {
  return has(name) ? std::optional<std::int64_t>(i64(name)) : std::nullopt;
}
// Lossless only for an argument declared U32, which check_value has confined to 0..4294967295.
std::uint32_t Args::u32(std::string_view name) const { return static_cast<std::uint32_t>(i64(name)); }
double Args::number(std::string_view name) const { return json(name).get<double>(); }
std::optional<double> Args::opt_number(std::string_view name) const {
  return has(name) ? std::optional<double>(number(name)) : std::nullopt;
}
std::vector<std::string> Args::strings(std::string_view name) const {
  return json(name).get<std::vector<std::string>>();
}
std::vector<std::int64_t> Args::ints(std::string_view name) const {
  std::vector<std::int64_t> out;
  for (const auto& e : json(name)) out.push_back(*as_strict_i64(e));
  return out;
}
std::vector<std::uint8_t> Args::bytes(std::string_view name) const {
  // The compact form is copied out whole. A plain array still occurs, for example an empty one,
  // which parse_body does not make binary.
  if (json(name).is_binary()) return json(name).get_binary();
  std::vector<std::uint8_t> out;
  out.reserve(json(name).size());
  for (const auto& e : json(name)) out.push_back(static_cast<std::uint8_t>(*as_strict_i64(e)));
  return out;
}

}  // namespace qb
