// Whole-file reads and writes shared by every module that keeps a file.
// Stateless; safe from any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/app_error.hpp"

namespace qb {

// Writes a file whole: a temporary sibling is written, flushed and renamed
// over the target, so a crash leaves either the old or the new content.
// Failures are io "File error: …".
Status write_file_atomic(const std::filesystem::path& target, std::string_view content);
// The same with a temporary sibling of the caller's choosing, for files whose
// temporary name is fixed (remember.bin.tmp). The file is created mode 0600.
Status write_file_atomic(const std::filesystem::path& target, std::string_view content,
                         const std::filesystem::path& tmp);

// Reads a whole file; io "File error: …" on failure.
Result<std::string> read_file_text(const std::filesystem::path& path);

// The readable part of a JSON library message (without its "[json.exception…] " prefix).
std::string parser_text(const std::exception& e);

}  // namespace qb
