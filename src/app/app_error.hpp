// AppError: the one failure value every command reports. Errors are values;
// no exception crosses the command boundary. Thread-safe as a plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace qb {

enum class ErrorKind {
  WrongPassword,
  Locked,
  NotInitialized,
  AlreadyInitialized,
  WeakPassword,
  Validation,
  Io,
  Crypto,
  Database,
  Internal,
};

std::string_view kind_name(ErrorKind kind);

struct AppError {
  ErrorKind kind;
  std::string message;
  std::optional<std::uint64_t> retry_after_ms;

  // The wrapping rules live here and nowhere else.
  static AppError io(std::string_view cause) { return {ErrorKind::Io, "File error: " + std::string(cause), {}}; }
  static AppError database(std::string_view cause) {
    return {ErrorKind::Database, "Database error: " + std::string(cause), {}};
  }
  static AppError data_format(std::string_view cause) {
    return {ErrorKind::Internal, "Data format error: " + std::string(cause), {}};
  }
  static AppError validation(std::string msg) { return {ErrorKind::Validation, std::move(msg), {}}; }
  static AppError internal(std::string msg) { return {ErrorKind::Internal, std::move(msg), {}}; }
  static AppError crypto(std::string msg) { return {ErrorKind::Crypto, std::move(msg), {}}; }
  static AppError locked() { return {ErrorKind::Locked, "The vault is locked.", {}}; }
  static AppError not_initialized() { return {ErrorKind::NotInitialized, "No vault exists yet.", {}}; }

  bool operator==(const AppError&) const = default;
};

// Result<T>: either a value or an AppError.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(AppError error) : v_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  const AppError& error() const& { return std::get<1>(v_); }
  AppError&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, AppError> v_;
};

// Result<void>: success or an AppError.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(AppError error) : e_(std::move(error)) {}  // NOLINT(google-explicit-constructor)
  bool ok() const { return !e_.has_value(); }
  explicit operator bool() const { return ok(); }
  const AppError& error() const& { return *e_; }
  AppError&& error() && { return std::move(*e_); }

 private:
  std::optional<AppError> e_;
};

using Status = Result<void>;

}  // namespace qb

// Propagates an error from an expression returning Result<...>.
#define QB_TRY(expr)                                  \
  do {                                                \
    auto qb_try_r_ = (expr);                          \
    if (!qb_try_r_.ok()) return std::move(qb_try_r_).error(); \
  } while (0)

#define QB_CONCAT_INNER(a, b) a##b
#define QB_CONCAT(a, b) QB_CONCAT_INNER(a, b)
// Binds the value of a Result to `decl` or returns its error.
#define QB_ASSIGN(decl, expr) QB_ASSIGN_IMPL(QB_CONCAT(qb_assign_r_, __LINE__), decl, expr)
#define QB_ASSIGN_IMPL(tmp, decl, expr)        \
  auto tmp = (expr);                           \
  if (!tmp.ok()) return std::move(tmp).error(); \
  decl = std::move(tmp).value()
