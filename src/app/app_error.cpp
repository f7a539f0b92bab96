/*
 * Maps an ErrorKind to its camelCase name; the switch has no default, so a compiler can warn when
 * a new enumerator is left out.
 */
#include "app/app_error.hpp"

namespace qb {

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::WrongPassword: return "wrongPassword";
    case ErrorKind::Locked: return "locked";
    case ErrorKind::NotInitialized: return "notInitialized";
    case ErrorKind::AlreadyInitialized: return "alreadyInitialized";
    case ErrorKind::WeakPassword: return "weakPassword";
    case ErrorKind::Validation: return "validation";
    case ErrorKind::Io: return "io";
    case ErrorKind::Crypto: return "crypto";
    case ErrorKind::Database: return "database";
    case ErrorKind::Internal: return "internal";
  }
  // Reached only by a value matching no enumerator.
  return "internal";
}

}  // namespace qb
