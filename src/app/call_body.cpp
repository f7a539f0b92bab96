#include "app/call_body.hpp"

#include <cstdint>
#include <vector>

namespace qb {

std::string body_too_large_text() {
  return "request body too large (the limit is " + std::to_string(kMaxCallBodyBytes / (1024 * 1024)) + " MiB)";
}

namespace {

using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// SAX events go to nlohmann's own tree builder, except that a top-level
// member array is first collected as bytes for as long as every element is
// an integer 0..255. Nesting is counted on the way down; the parser itself
// is iterative, so a deep body costs no stack before it is refused.
class BodySax {
 public:
  explicit BodySax(Json& root) : dom_(root, false) {}

  bool null() { return before_value() && dom_.null(); }
  bool boolean(bool v) { return before_value() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return before_value() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) {
    if (collecting_ && v <= 255) {
      bytes_.push_back(static_cast<std::uint8_t>(v));
      return true;
    }
    return before_value() && dom_.number_unsigned(v);
  }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return before_value() && dom_.number_float(v, s); }
  bool string(Json::string_t& s) { return before_value() && dom_.string(s); }
  bool binary(Json::binary_t& b) { return before_value() && dom_.binary(b); }
  bool key(Json::string_t& k) { return dom_.key(k); }

  bool start_object(std::size_t n) {
    if (!before_value() || !descend()) return false;
    if (depth_ == 1) root_is_object_ = true;
    return dom_.start_object(n);
  }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    if (!before_value() || !descend()) return false;
    if (depth_ == 2 && root_is_object_) {
      collecting_ = true;
      return true;
    }
    return dom_.start_array(n);
  }
  bool end_array() {
    --depth_;
    if (!collecting_) return dom_.end_array();
    collecting_ = false;
    if (bytes_.empty()) return dom_.start_array(0) && dom_.end_array();
    Json::binary_t b(std::move(bytes_));
    bytes_ = {};
    return dom_.binary(b);
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool descend() {
    if (++depth_ <= kMaxCallNesting) return true;
    error_ = "nested deeper than " + std::to_string(kMaxCallNesting) + " levels";
    return false;
  }
  // A value that is not a byte ends collection: what was collected becomes
  // an ordinary array, and the value follows it.
  bool before_value() {
    if (!collecting_) return true;
    collecting_ = false;
    if (!dom_.start_array(bytes_.size())) return false;
    for (std::uint8_t b : bytes_) dom_.number_unsigned(b);
    bytes_ = {};
    return true;
  }

  DomBuilder dom_;
  int depth_ = 0;
  bool root_is_object_ = false;
  bool collecting_ = false;
  std::vector<std::uint8_t> bytes_;
  std::string error_;
};

}  // namespace

std::variant<Json, Rejection> parse_body(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return Json::object();
  Json root;
  BodySax sax(root);
  if (!Json::sax_parse(body.begin(), body.end(), &sax)) {
    return Rejection{"invalid JSON arguments: " + (sax.error().empty() ? std::string("unreadable body") : sax.error())};
  }
  return root;
}

}  // namespace qb
