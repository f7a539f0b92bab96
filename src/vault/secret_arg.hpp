// Passwords taken from a call's arguments straight into a self-zeroing
// buffer; the decoded copy is overwritten at once.
#pragma once

#include <string>
#include <string_view>

#include "app/args.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb {

inline SecureBytes secret_arg(const Args& args, std::string_view name) {
  std::string text = args.str(name);
  SecureBytes out = SecureBytes::from_string(text);
  secure_zero(text.data(), text.size());
  return out;
}

}  // namespace qb
