/*
 * Turns sync messages into JSON text and back. When encoding, the message's type picks a to_json
 * overload that wraps the fields in an object whose single key names the kind; DoneSending is a
 * bare string. When decoding, a callback watches the parser for repeated keys, then msg_from picks
 * a reader by that name, and a mismatch is thrown as DecodeError and returned by decode_msg as a
 * failed result. scan_blob_chunk is a shortcut for file chunks that gives up on unusual text.
 */
#include "sync/messages.hpp"

#include <cstring>
#include <set>

#include "app/file_io.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

constexpr std::size_t kDumpLimit = 200;

Json to_json(const Manifest& m) {
  Json tables = Json::object();
  for (const auto& [name, rows] : m.tables) {
    Json list = Json::array();
    for (const auto& [uid, at] : rows) list.push_back({uid, at});
    tables[name] = std::move(list);
  }
  Json stones = Json::array();
  for (const auto& t : m.tombstones) stones.push_back({t.entity_type, t.sync_uid, t.deleted_at});
  Json body = {{"tables", std::move(tables)}, {"tombstones", std::move(stones)}};
  // Left out when unset; manifest_from then leaves the flag at its default.
  if (m.reads_parts) body["parts"] = 1;
  // Both kinds have the same body, and the name alone carries the more flag.
  return {{m.more ? "ManifestPart" : "Manifest", std::move(body)}};
}

Json to_json(const Want& w) {
  Json tables = Json::object();
  for (const auto& [name, uids] : w.tables) tables[name] = uids;
  return {{w.more ? "WantPart" : "Want", {{"tables", std::move(tables)}}}};
}

Json to_json(const RowMsg& r) { return {{"Row", {{"table", r.table}, {"cols", r.cols}}}}; }

Json to_json(const BlobChunk& b) {
  return {{"BlobChunk", {{"rel", b.rel}, {"data_b64", b.data_b64}, {"last", b.last}}}};
}

Json to_json(const DoneSending&) { return "DoneSending"; }

// Decoding failures carry the reason; decode_msg adds the "decode:" prefix.
struct DecodeError {
  std::string reason;
};

// The result refers into the given object, which must outlive it.
const Json& field(const Json& obj, const char* name) {
  auto it = obj.find(name);
  if (it == obj.end()) throw DecodeError{std::string("missing field `") + name + "`"};
  return *it;
}

std::string str(const Json& v, const char* what) {
  if (!v.is_string()) throw DecodeError{std::string("expected a string for ") + what};
  return v.get<std::string>();
}

const Json& obj(const Json& v, const char* what) {
  if (!v.is_object()) throw DecodeError{std::string("expected an object for ") + what};
  return v;
}

// An exact of 0 accepts an array of any length.
const Json& arr(const Json& v, const char* what, std::size_t exact = 0) {
  if (!v.is_array()) throw DecodeError{std::string("expected an array for ") + what};
  if (exact && v.size() != exact)
    throw DecodeError{std::string("expected ") + std::to_string(exact) + " elements in " + what};
  return v;
}

Manifest manifest_from(const Json& body, bool more) {
  Manifest m;
  m.more = more;
  // A value of 0, a negative number or something other than a number reads as unset and is not an
  // error.
  if (auto it = body.find("parts"); it != body.end()) m.reads_parts = it->is_number_unsigned() && *it >= 1;
  for (const auto& [name, rows] : obj(field(body, "tables"), "tables").items()) {
    auto& list = m.tables[name];
    for (const auto& pair : arr(rows, "a table of the manifest"))
      list.emplace_back(str(arr(pair, "a pair", 2)[0], "sync_uid"), str(pair[1], "updated_at"));
  }
  for (const auto& t : arr(field(body, "tombstones"), "tombstones")) {
    // Must come before the indexing, because operator[] on a constant array does not check the
    // bounds.
    arr(t, "a tombstone", 3);
    m.tombstones.push_back({str(t[0], "entity_type"), str(t[1], "sync_uid"), str(t[2], "deleted_at")});
  }
  return m;
}

Want want_from(const Json& body, bool more) {
  Want w;
  w.more = more;
  for (const auto& [name, uids] : obj(field(body, "tables"), "tables").items()) {
    auto& list = w.tables[name];
    for (const auto& uid : arr(uids, "a want list")) list.push_back(str(uid, "sync_uid"));
  }
  return w;
}

RowMsg row_from(const Json& body) {
  return {str(field(body, "table"), "table"), obj(field(body, "cols"), "cols")};
}

BlobChunk chunk_from(const Json& body) {
  const Json& last = field(body, "last");
  if (!last.is_boolean()) throw DecodeError{"expected a boolean for last"};
  return {str(field(body, "rel"), "rel"), str(field(body, "data_b64"), "data_b64"), last.get<bool>()};
}

Msg msg_from(const Json& j) {
  if (j.is_string()) {
    if (j.get<std::string>() == "DoneSending") return DoneSending{};
    throw DecodeError{"unknown variant `" + j.get<std::string>() + "`"};
  }
  if (!j.is_object() || j.size() != 1) throw DecodeError{"expected an object with exactly one variant"};
  const auto& [name, body] = *j.items().begin();
  const Json& b = obj(body, name.c_str());
  if (name == "Manifest" || name == "ManifestPart") return manifest_from(b, name == "ManifestPart");
  if (name == "Want" || name == "WantPart") return want_from(b, name == "WantPart");
  if (name == "Row") return row_from(b);
  if (name == "BlobChunk") return chunk_from(b);
  throw DecodeError{"unknown variant `" + name + "`"};
}

// Duplicate keys are refused in the envelope and in a variant's own fields
// (the two outer object levels); inside maps such as `cols` the JSON reader's
// usual rule (last one wins) applies.
class DuplicateFieldCheck {
 public:
  // Called by the parser for each event. It keeps its own stack of open objects and arrays, and
  // the verdict is read after parsing through duplicate().
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      case E::object_start: stack_.push_back({true, {}}); break;
      case E::array_start: stack_.push_back({false, {}}); break;
      case E::object_end:
      case E::array_end:
        if (!stack_.empty()) stack_.pop_back();
        break;
      case E::key:
        // The envelope is level 1 and the variant's fields are level 2. In
        // {"Row":{"table":"a","table":"b"}} the second "table" arrives at level 2 and is reported,
        // while keys inside cols sit at level 3 and are ignored. The first duplicate found is the
        // one kept.
        if (stack_.size() <= 2 && stack_.back().is_object &&
            !stack_.back().keys.insert(parsed.get<std::string>()).second && duplicate_.empty())
          duplicate_ = parsed.get<std::string>();
        break;
      default: break;
    }
    // Returning false would make the parser drop the value.
    return true;
  }
  const std::string& duplicate() const { return duplicate_; }

 private:
  struct Level {
    // Arrays get a level too, so that the depth stays right, but they collect no keys.
    bool is_object;
    std::set<std::string> keys;
  };
  std::vector<Level> stack_;
  std::string duplicate_;
};

// Just enough of a JSON reader for scan_blob_chunk; any surprise gives up.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : t_(text) {}
  // Consumes c only if it comes next after any white space; otherwise just the white space is
  // passed and the caller can try something else.
  bool eat(char c) {
    skip_space();
    if (i_ >= t_.size() || t_[i_] != c) return false;
    ++i_;
    return true;
  }
  // A string without escapes; the closing quote is the first one after the opening.
  std::optional<std::string_view> string() {
    if (!eat('"')) return std::nullopt;
    const void* close = std::memchr(t_.data() + i_, '"', t_.size() - i_);
    if (!close) return std::nullopt;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(close) - t_.data());
    std::string_view s = t_.substr(i_, end - i_);
    i_ = end + 1;
    // This also catches an escaped quote: in "a\"b" the search stops at the inner quote, and the
    // piece found ends in a backslash.
    if (std::memchr(s.data(), '\\', s.size())) return std::nullopt;
    return s;
  }
  std::optional<bool> boolean() {
    skip_space();
    for (bool v : {true, false}) {
      const std::string_view word = v ? "true" : "false";
      // The position never passes the end of the text, so substr cannot throw; a text that is too
      // short simply does not match.
      if (t_.substr(i_, word.size()) == word) {
        i_ += word.size();
        return v;
      }
    }
    return std::nullopt;
  }
  bool at_end() {
    skip_space();
    return i_ == t_.size();
  }

 private:
  void skip_space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  // string() returns views into this text, so its buffer must outlive them.
  std::string_view t_;
  std::size_t i_ = 0;
};

// Plain printable ASCII: what the JSON reader would take as it is.
bool plain_ascii(std::string_view s) {
  // JSON does not allow raw control characters in strings, and bytes from 0x80 up need a UTF-8
  // check, so both are left to the full reader.
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x80) return false;
  return true;
}

}  // namespace

std::optional<BlobChunkView> scan_blob_chunk(std::string_view text) {
  Scanner in(text);
  if (!in.eat('{') || in.string() != "BlobChunk" || !in.eat(':') || !in.eat('{')) return std::nullopt;
  BlobChunkView v;
  bool rel = false, data = false, last = false;
  // The three fields may come in any order. The flags refuse a repeated one and show after the
  // loop whether one is missing.
  do {
    auto key = in.string();
    if (!key || !in.eat(':')) return std::nullopt;
    if (*key == "rel" && !rel) {
      auto s = in.string();
      if (!s || !plain_ascii(*s)) return std::nullopt;
      v.rel = std::string(*s);
      rel = true;
    } else if (*key == "data_b64" && !data) {
      auto s = in.string();
      if (!s) return std::nullopt;
      v.data_b64 = *s;
      data = true;
    } else if (*key == "last" && !last) {
      auto b = in.boolean();
      if (!b) return std::nullopt;
      v.last = *b;
      last = true;
    } else {
      return std::nullopt;  // a repeated or unknown field: the full reader words the answer
    }
  } while (in.eat(','));
  // One brace closes the fields and one the envelope; after that only white space may follow.
  if (!rel || !data || !last || !in.eat('}') || !in.eat('}') || !in.at_end()) return std::nullopt;
  return v;
}

Json msg_to_json(const Msg& m) {
  return std::visit([](const auto& v) { return to_json(v); }, m);
}

Result<std::string> encode_msg(const Msg& m) {
  try {
    // dump throws on text that is not valid UTF-8, which becomes an "encode:" failure.
    return msg_to_json(m).dump();
  } catch (const std::exception& e) {
    return fail("encode:", parser_text(e));
  }
}

Result<Msg> decode_msg(std::string_view text) {
  // Shared because the parser takes the callback as a copyable function; each copy then feeds the
  // one state that is read after parsing.
  auto check = std::make_shared<DuplicateFieldCheck>();
  try {
    Json j = Json::parse(text, [check](int d, Json::parse_event_t ev, Json& p) { return (*check)(d, ev, p); });
    if (!check->duplicate().empty()) return fail("decode:", "duplicate field `" + check->duplicate() + "`");
    return msg_from(j);
  } catch (const DecodeError& e) {
    // DecodeError does not derive from std::exception, so it needs this handler of its own.
    return fail("decode:", e.reason);
  } catch (const std::exception& e) {
    return fail("decode:", parser_text(e));
  }
}

std::string dump_msg(const Msg& m) {
  // Bytes that are not valid UTF-8 are replaced here, where encode_msg would fail.
  std::string text = msg_to_json(m).dump(-1, ' ', false, Json::error_handler_t::replace);
  // The limit counts bytes, and the ellipsis comes on top: a text of 250 bytes is cut to its first
  // 200 plus the mark.
  if (text.size() > kDumpLimit) text = text.substr(0, kDumpLimit) + "…";
  return text;
}

}  // namespace qb::sync
