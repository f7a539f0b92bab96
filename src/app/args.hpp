// Argument decoding for the command bridge. A call's JSON object is checked
// against a command's ArgSpec list, in order; the first failure becomes a
// plain-text rejection. Stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_table.hpp"
#include "app/json.hpp"

namespace qb {

// A bridge rejection: plain text, not an AppError.
struct Rejection {
  std::string text;
};

std::string invalid_args_text(std::string_view command, std::string_view arg, std::string_view reason);
std::string missing_key_text(std::string_view command, std::string_view arg);
std::string unknown_command_text(std::string_view command);

// Decoded arguments. Accessors assume the value was checked by decode_args.
// The names a command may read are exactly those its CommandSpec declares:
// reading any other name is a programming error, never "absent". It stops
// the program at once (abort) in every build but Release, where it throws
// and the runner answers the call with an internal error instead.
class Args {
 public:
  explicit Args(const CommandSpec& spec) : spec_(&spec) {}

  bool has(std::string_view name) const;  // present and not null
  const Json& json(std::string_view name) const;
  std::string str(std::string_view name) const;
  std::optional<std::string> opt_str(std::string_view name) const;
  bool boolean(std::string_view name) const;
  std::optional<bool> opt_bool(std::string_view name) const;
  std::int64_t i64(std::string_view name) const;
  std::optional<std::int64_t> opt_i64(std::string_view name) const;
  std::uint32_t u32(std::string_view name) const;
  double number(std::string_view name) const;
  std::optional<double> opt_number(std::string_view name) const;
  std::vector<std::string> strings(std::string_view name) const;
  std::vector<std::int64_t> ints(std::string_view name) const;
  std::vector<std::uint8_t> bytes(std::string_view name) const;

  Json values = Json::object();  // only the table's arguments, absent ones omitted

 private:
  const Json& declared(std::string_view name) const;
  const CommandSpec* spec_;
};

// Checks one JSON value against a type; the reason text on failure.
std::optional<std::string> check_value(const Json& v, ArgType type);

// Decodes a call body (must be a JSON object) for a command. The command's
// members are moved out of `body` into the Args; the rest stays behind.
std::variant<Args, Rejection> decode_args(const CommandSpec& spec, Json& body);

// Overwrites every string held in `j` (recursively) with zeros, so a password
// that passed through a call does not linger in freed memory.
void scrub_strings(Json& j);

// Strict readers shared by record decoders (objects inside arguments).
std::optional<std::int64_t> as_strict_i64(const Json& v);

}  // namespace qb
