// The backup archive: "CORVANE" 0x01, a little-endian u32 entry count, then
// per entry a u16 name length, the UTF-8 name, a u64 data length and the
// file's bytes unchanged. See docs/formats/backup-archive.md.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qb::archive {

inline constexpr std::array<std::uint8_t, 8> kMagic = {'C', 'O', 'R', 'V', 'A', 'N', 'E', 0x01};
inline constexpr const char* kMetaName = "vault.meta.json";
inline constexpr const char* kDbName = "vault.db";

// "vault.db", "vault.meta.json", or "blobs/" + a plain non-empty name (no
// "/", "\", "..", or NUL; not "."; at most NAME_MAX bytes, so the whole
// name stays far below PATH_MAX). Anything else makes an archive unusable.
bool is_allowed_entry_name(std::string_view name);

}  // namespace qb::archive
