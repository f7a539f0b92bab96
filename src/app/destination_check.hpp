// The one check every command that writes a file the user chose (document
// exports, backups, calendar files, PDFs, the automatic-backup folder) makes
// before it writes: the destination must not lie inside the vault's own
// folder, where a copy could land on vault.db, vault.meta.json or a stored
// file and destroy the vault. Paths are compared with links resolved (a path
// that does not exist yet through its nearest existing folder), and also by
// file identity, so an alias of the vault folder (a bind mount, a link) is
// caught too. A NUL anywhere in a path is refused: the system would act on
// the path cut short at it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/app_error.hpp"

namespace qb {

struct AppState;

// The vault folder to keep writes out of: the open vault's, else the one
// location.json names; nullopt when there is no vault yet. Takes
// AppState::mutex briefly; call it without holding that lock.
std::optional<std::filesystem::path> vault_folder_to_protect(AppState& state);

// `validation` errors with a message for the user; fine when `vault` is nullopt.
Status check_destination(const std::optional<std::filesystem::path>& vault, const std::filesystem::path& dest);

// True when `path`, once resolved, is `folder` itself or anything below it.
bool is_inside_folder(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace qb
