#include "sync/parts.hpp"

#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

// Room kept in every part for the envelope:
// {"ManifestPart":{"tables":{},"tombstones":[],"parts":1}}
constexpr std::size_t kEnvelope = 64;

// An upper bound on the JSON text of a string: quotes, two characters per
// escaped quote or backslash, six per control character.
std::size_t json_size(std::string_view s) {
  std::size_t n = 2;
  for (unsigned char c : s) n += (c == '"' || c == '\\') ? 2 : (c < 0x20 ? 6 : 1);
  return n;
}

bool fits(const Msg& m, std::size_t budget) {
  auto json = encode_msg(m);
  return json.ok() && json->size() <= budget;
}

// Fills parts in order, opening the next one when an entry would overflow
// the current. `T` is Manifest or Want.
template <class T>
class Cutter {
 public:
  explicit Cutter(std::size_t budget) : budget_(budget) { parts_.emplace_back(); }

  // Makes room for an entry of `size` bytes that needs table `name` (empty:
  // no table) and returns the part it goes into.
  T& room(const std::string& name, std::size_t size) {
    auto need = [&] { return size + 1 + (name.empty() || parts_.back().tables.count(name) ? 0 : json_size(name) + 4); };
    if (used_ + need() > budget_ && entries_ > 0) {
      parts_.back().more = true;
      parts_.emplace_back();
      used_ = kEnvelope;
      entries_ = 0;
    }
    used_ += need();
    ++entries_;
    return parts_.back();
  }
  std::vector<T> take() { return std::move(parts_); }

 private:
  std::size_t budget_;
  std::size_t used_ = kEnvelope;
  std::size_t entries_ = 0;
  std::vector<T> parts_;
};

// A list gathered from parts, with the ceilings on what a peer may send.
class Ceiling {
 public:
  bool admit(std::size_t entries) {
    ++parts_;
    entries_ += entries;
    return parts_ <= kMaxListParts && entries_ <= kMaxListEntries;
  }

 private:
  std::size_t parts_ = 0;
  std::size_t entries_ = 0;
};

template <class Map>
std::size_t entry_count(const Map& tables) {
  std::size_t n = 0;
  for (const auto& [name, list] : tables) n += list.size() + 1;  // an empty table counts too
  return n;
}

template <class Map>
void append_tables(Map& into, Map&& from) {
  for (auto& [name, list] : from) {
    auto& dest = into[name];
    dest.insert(dest.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  }
}

template <class T>
Status send_parts(SyncChannel& ch, const std::vector<T>& parts, bool peer_reads_parts) {
  if (parts.size() > 1 && !peer_reads_parts) return fail("message too large for one frame");
  for (const auto& part : parts) QB_TRY(send_msg(ch, part));
  return {};
}

}  // namespace

std::vector<Manifest> split_manifest(const Manifest& whole, std::size_t budget) {
  if (fits(whole, budget)) return {whole};
  Cutter<Manifest> cut(budget);
  for (const auto& [name, list] : whole.tables) {
    if (list.empty()) cut.room(name, 0).tables[name];
    for (const auto& [uid, at] : list)
      cut.room(name, json_size(uid) + json_size(at) + 3).tables[name].emplace_back(uid, at);
  }
  for (const auto& t : whole.tombstones)
    cut.room({}, json_size(t.entity_type) + json_size(t.sync_uid) + json_size(t.deleted_at) + 4).tombstones.push_back(t);
  auto parts = cut.take();
  for (auto& p : parts) p.reads_parts = whole.reads_parts;
  return parts;
}

std::vector<Want> split_want(const Want& whole, std::size_t budget) {
  if (fits(whole, budget)) return {whole};
  Cutter<Want> cut(budget);
  for (const auto& [name, list] : whole.tables)
    for (const auto& uid : list) cut.room(name, json_size(uid)).tables[name].push_back(uid);
  return cut.take();
}

Status send_manifest(SyncChannel& ch, Manifest whole, bool peer_reads_parts) {
  whole.reads_parts = true;
  return send_parts(ch, split_manifest(whole), peer_reads_parts);
}

Status send_want(SyncChannel& ch, const Want& whole, bool peer_reads_parts) {
  return send_parts(ch, split_want(whole), peer_reads_parts);
}

Result<Manifest> recv_manifest(SyncChannel& ch) {
  Manifest whole;
  Ceiling ceiling;
  while (true) {
    QB_ASSIGN(Msg m, recv_msg(ch));
    auto* part = std::get_if<Manifest>(&m);
    if (!part) return fail("expected manifest");
    if (!ceiling.admit(entry_count(part->tables) + part->tombstones.size())) return fail("manifest too large");
    append_tables(whole.tables, std::move(part->tables));
    whole.tombstones.insert(whole.tombstones.end(), std::make_move_iterator(part->tombstones.begin()),
                            std::make_move_iterator(part->tombstones.end()));
    whole.reads_parts = whole.reads_parts || part->reads_parts || part->more;
    if (!part->more) return whole;
  }
}

Result<Want> recv_want(SyncChannel& ch) {
  Want whole;
  Ceiling ceiling;
  while (true) {
    QB_ASSIGN(Msg m, recv_msg(ch));
    auto* part = std::get_if<Want>(&m);
    if (!part) return fail("expected want list");
    if (!ceiling.admit(entry_count(part->tables))) return fail("want list too large");
    append_tables(whole.tables, std::move(part->tables));
    if (!part->more) return whole;
  }
}

}  // namespace qb::sync
