/*
 * Converts key-derivation parameters between VaultMeta and JSON text, and moves that text to and
 * from disk. Reading goes from file text through the parser to a member-by-member check that stops
 * at the first problem, and parser exceptions become error results on the way. Writing builds the
 * whole text in memory before handing it to the atomic writer. Whether the algorithm and salt are
 * usable is a separate step, check_kdf, which reading does not run.
 */
#include "vault/vault_meta.hpp"

#include "app/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "crypto/hex.hpp"

namespace qb {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

AppError format_error(std::string_view what) { return AppError::data_format(what); }

// The returned pointer refers into `obj`, so it is valid only while that object lives unchanged.
Result<const json*> member(const json& obj, const char* name) {
  auto it = obj.find(name);
  if (it == obj.end()) return format_error(std::string("missing member `") + name + "`");
  return &*it;
}

Result<std::string> string_member(const json& obj, const char* name) {
  QB_ASSIGN(const json* v, member(obj, name));
  // Checked first because get<std::string>() throws on another type, and nothing in these helpers
  // catches it.
  if (!v->is_string()) return format_error(std::string("member `") + name + "` must be a string");
  return v->get<std::string>();
}

// `max` sets both the limit and the error wording: 4294967296 for a 32-bit member is refused as
// not being an "unsigned 32-bit integer". A whole number too big for 64 bits is parsed as floating
// point, so it is refused too.
Result<std::uint64_t> unsigned_member(const json& obj, const char* name, std::uint64_t max) {
  QB_ASSIGN(const json* v, member(obj, name));
  // The parser stores non-negative whole numbers as unsigned; negatives and
  // fractions land in the other number types and are refused here.
  if (!v->is_number_unsigned() || v->get<std::uint64_t>() > max) {
    return format_error(std::string("member `") + name + "` must be an unsigned " +
                        (max == std::numeric_limits<std::uint32_t>::max() ? "32-bit " : "") + "integer");
  }
  return v->get<std::uint64_t>();
}

Result<std::uint32_t> u32_member(const json& obj, const char* name) {
  QB_ASSIGN(std::uint64_t v, unsigned_member(obj, name, std::numeric_limits<std::uint32_t>::max()));
  // The bound passed above means this narrowing cannot lose bits.
  return static_cast<std::uint32_t>(v);
}

Result<VaultMeta> meta_from_json(const json& root) {
  if (!root.is_object()) return format_error("expected a JSON object");
  VaultMeta meta;
  QB_ASSIGN(meta.version, unsigned_member(root, "version", std::numeric_limits<std::uint64_t>::max()));
  QB_ASSIGN(const json* kdf, member(root, "kdf"));
  // member() proves only that `kdf` is present; the lookups that follow need it to be an object.
  if (!kdf->is_object()) return format_error("member `kdf` must be an object");
  QB_ASSIGN(meta.algo, string_member(*kdf, "algo"));
  QB_ASSIGN(meta.m_cost, u32_member(*kdf, "mCost"));
  QB_ASSIGN(meta.t_cost, u32_member(*kdf, "tCost"));
  QB_ASSIGN(meta.p_cost, u32_member(*kdf, "pCost"));
  QB_ASSIGN(meta.salt_hex, string_member(*kdf, "saltHex"));
  QB_ASSIGN(meta.created_at, string_member(root, "createdAt"));
  return meta;
}

}  // namespace

// The version is not set here and stays at the struct's default of 1.
VaultMeta new_vault_meta(std::span<const std::uint8_t> salt, std::string created_at) {
  VaultMeta meta;
  meta.algo = kKdfAlgo;
  meta.m_cost = kDefaultKdfParams.m_cost;
  meta.t_cost = kDefaultKdfParams.t_cost;
  meta.p_cost = kDefaultKdfParams.p_cost;
  meta.salt_hex = to_hex(salt);
  meta.created_at = std::move(created_at);
  return meta;
}

std::string vault_meta_json(const VaultMeta& meta) {
  // ordered_json writes members in the order they are assigned, so these statements fix the file's
  // layout. Plain json would sort them by name and put createdAt first.
  ordered_json kdf;
  kdf["algo"] = meta.algo;
  kdf["mCost"] = meta.m_cost;
  kdf["tCost"] = meta.t_cost;
  kdf["pCost"] = meta.p_cost;
  kdf["saltHex"] = meta.salt_hex;
  ordered_json root;
  root["version"] = meta.version;
  root["kdf"] = std::move(kdf);
  root["createdAt"] = meta.created_at;
  // Strict UTF-8 handling would throw on a bad created_at; replace instead,
  // since the text only ever comes from our own timestamp code.
  return root.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

Status write_vault_meta(const std::filesystem::path& dir, const VaultMeta& meta) {
  return write_vault_meta_file(dir / kVaultMetaFile, meta);
}

Status write_vault_meta_file(const std::filesystem::path& file, const VaultMeta& meta) {
  return write_file_atomic(file, vault_meta_json(meta));
}

Result<VaultMeta> read_vault_meta(const std::filesystem::path& dir) { return read_vault_meta_file(dir / kVaultMetaFile); }

Result<VaultMeta> read_vault_meta_file(const std::filesystem::path& file) {
  QB_ASSIGN(std::string text, read_file_text(file));
  json root;
  // Only the parse needs guarding, as meta_from_json tests each type before converting and reports
  // through its result.
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    return format_error(parser_text(e));
  }
  return meta_from_json(root);
}

Result<std::vector<std::uint8_t>> meta_salt(const VaultMeta& meta) { return from_hex(meta.salt_hex); }

Result<KdfParams> check_kdf(const VaultMeta& meta) {
  if (meta.algo != kKdfAlgo) return AppError::crypto("Unsupported KDF: " + meta.algo);
  // Decodes the salt only to prove that it can be decoded; the bytes are dropped, and a caller
  // that needs them calls meta_salt itself.
  QB_TRY(meta_salt(meta));
  return KdfParams{meta.m_cost, meta.t_cost, meta.p_cost};
}

}  // namespace qb
