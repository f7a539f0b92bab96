// Files built into the program: the interface bundle and the BAH tables.
// Tables are immutable and safe to read from any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace qb {

struct EmbeddedFile {
  const char* name;  // path relative to its folder, '/'-separated
  const unsigned char* data;
  std::size_t size;
};

// Null-terminated tables generated at build time.
const EmbeddedFile* embedded_web_files();
const EmbeddedFile* embedded_bah_files();

// Finds a file by name in a table; nullptr when absent.
inline const EmbeddedFile* find_embedded(const EmbeddedFile* table, std::string_view name) {
  for (const EmbeddedFile* f = table; f->name; ++f)
    if (name == f->name) return f;
  return nullptr;
}

}  // namespace qb
