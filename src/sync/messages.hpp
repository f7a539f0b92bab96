// The messages of a sync exchange and their JSON forms. Each variant is an
// object with one key naming it ({"Want":{...}}), except DoneSending, which is
// the bare JSON string "DoneSending". Decoding is strict about the envelope
// (a missing or duplicate field, or an unknown variant, is refused) and lenient
// inside a known variant: unknown extra fields are ignored, so a newer phone
// can still talk to us. Plain values; thread-safe.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"

namespace qb::sync {

// [sync_uid, updated_at]
using UidTime = std::pair<std::string, std::string>;
// [entity_type, sync_uid, deleted_at]
struct Tombstone {
  std::string entity_type;
  std::string sync_uid;
  std::string deleted_at;
  bool operator==(const Tombstone&) const = default;
};

// A Manifest or Want too long for one message travels in parts: each part but
// the last goes as "ManifestPart" / "WantPart" (same fields, `more` here),
// the last as the plain variant. A peer that predates parts fails on the
// first part's unknown variant name instead of merging half a list. A side
// that can read parts says so with "parts":1 inside its Manifest
// (`reads_parts`); parts are never sent to a side that has not said so.
struct Manifest {
  std::map<std::string, std::vector<UidTime>> tables;
  std::vector<Tombstone> tombstones;
  bool more = false;
  bool reads_parts = false;
  bool operator==(const Manifest&) const = default;
};
struct Want {
  std::map<std::string, std::vector<std::string>> tables;
  bool more = false;
  bool operator==(const Want&) const = default;
};
struct RowMsg {
  std::string table;
  Json cols = Json::object();
  bool operator==(const RowMsg&) const = default;
};
struct BlobChunk {
  std::string rel;
  std::string data_b64;
  bool last = false;
  bool operator==(const BlobChunk&) const = default;
};
struct DoneSending {
  bool operator==(const DoneSending&) const = default;
};

using Msg = std::variant<Manifest, Want, RowMsg, BlobChunk, DoneSending>;

// A BlobChunk read straight off the message text, its piece a view into it.
struct BlobChunkView {
  std::string rel;
  std::string_view data_b64;
  bool last = false;
};
// The common shape of a BlobChunk — the three fields once each, strings free
// of escapes — without building a JSON tree or copying the piece. nullopt for
// any other text: decode_msg then decides, with its usual errors.
std::optional<BlobChunkView> scan_blob_chunk(std::string_view text);

Json msg_to_json(const Msg& m);
// Compact UTF-8 JSON ("encode: <error>" for text that is not valid UTF-8).
Result<std::string> encode_msg(const Msg& m);
// "decode: <reason>" for anything that is not one of the forms above.
Result<Msg> decode_msg(std::string_view text);
// A short human-readable form for error messages.
std::string dump_msg(const Msg& m);

}  // namespace qb::sync
