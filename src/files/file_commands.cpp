// The document file commands: import, read, preview, export and delete.
// The AppState lock is held only to copy the vault folder and file key and
// to touch rows; reading, encrypting and writing files happen outside it so
// a large file never blocks other commands.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "app/registrations.hpp"
#include "app/text_util.hpp"
#include "files/blob_store.hpp"
#include "files/export_names.hpp"
#include "files/orphan_files.hpp"
#include "files/reencrypt_all.hpp"
#include "app/destination_check.hpp"
#include "app/file_handle.hpp"
#include "app/source_file.hpp"
#include "store/documents_model.hpp"
#include "store/documents_store.hpp"
#include "store/featured.hpp"

namespace qb {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kPreviewLimit = 52'428'800;

AppError read_error(int err) { return AppError{ErrorKind::Io, "Couldn't read file: " + errno_text(err), {}}; }
AppError no_stored_file() { return AppError{ErrorKind::Io, "Document has no stored file.", {}}; }
AppError not_found() { return AppError::validation("Document not found."); }

// The name a file is recorded under: the last component of the source path.
std::string original_name(const std::string& src_path) {
  const fs::path name = fs::path(src_path).filename();
  std::string text = name.string();
  if (text.empty() || text == "." || text == ".." || !is_valid_utf8(text)) return "file";
  return text;
}

// Retakes the lock a guarded handler released, checking the vault is still
// the one the work was done for.
Status relock_same_vault(CommandContext& c, const FilesContext& ctx) {
  c.held->lock();
  if (!c.svc.state.unlocked() || !c.svc.state.vault_dir || *c.svc.state.vault_dir != ctx.dir)
    return AppError::locked();
  return {};
}

// The stored row of `id`, read under the lock (held on entry, released on return).
Result<DocumentRow> row_then_release(CommandContext& c, std::int64_t id) {
  auto row = find_document_row(c.db(), id);
  c.held->unlock();
  if (!row.ok()) return std::move(row).error();
  if (!row.value()) return not_found();
  return std::move(*row.value());
}

Reply import_document(CommandContext& c) {
  auto decoded = decode_new_document(c.args.json("new"), "import_document");
  if (auto* rejected = std::get_if<Rejection>(&decoded)) return *rejected;
  auto ctx = files_context_locked(c.svc.state);
  if (!ctx.ok()) return std::move(ctx).error();
  c.held->unlock();

  const std::string& src = c.args.str("srcPath");
  auto stored = store_file(ctx.value().dir, ctx.value().file_key, src);
  if (!stored.ok()) return std::move(stored).error();
  const std::string name = original_name(src);
  FileColumns file{stored.value().stored_path, name, mime_type_for_name(name),
                   static_cast<std::int64_t>(stored.value().plain_size)};

  Result<Json> doc = AppError::locked();
  if (Status s = relock_same_vault(c, ctx.value()); s.ok())
    doc = insert_document(c.db(), std::get<NewDocument>(decoded), file);
  else
    doc = std::move(s).error();
  if (!doc.ok()) {
    c.held->unlock();
    (void)remove_blob(ctx.value().dir, file.blob_path);
  }
  return to_reply(std::move(doc));
}

Reply read_document_blob(CommandContext& c) {
  auto ctx = files_context_locked(c.svc.state);
  if (!ctx.ok()) return std::move(ctx).error();
  auto row = row_then_release(c, c.args.i64("id"));
  if (!row.ok()) return std::move(row).error();
  if (row.value().file_blob_path.empty()) return no_stored_file();
  auto plain = decrypt_blob(ctx.value().dir, row.value().file_blob_path, ctx.value().file_key);
  if (!plain.ok()) return std::move(plain).error();
  return Binary{std::move(plain).value()};
}

Reply read_source_preview(CommandContext& c) {
  auto ctx = files_context(c.svc.state);
  if (!ctx.ok()) return std::move(ctx).error();
  QB_ASSIGN(FileHandle in, open_source_file(c.args.str("srcPath"), "Couldn't read file: "));
  const long long size = in.size();
  if (size < 0) return read_error(errno);
  if (static_cast<std::uint64_t>(size) > kPreviewLimit) return AppError::validation("File too large to preview.");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  const long long got = in.read_full(bytes);
  if (got < 0) return read_error(errno);
  bytes.resize(static_cast<std::size_t>(got));
  return Binary{std::move(bytes)};
}

Reply export_document(CommandContext& c) {
  auto ctx = files_context_locked(c.svc.state);
  if (!ctx.ok()) return std::move(ctx).error();
  auto row = row_then_release(c, c.args.i64("id"));
  if (!row.ok()) return std::move(row).error();
  if (row.value().file_blob_path.empty()) return no_stored_file();
  QB_TRY(check_destination(ctx.value().dir, c.args.str("destPath")));
  return to_reply(decrypt_blob_to_file(ctx.value().dir, row.value().file_blob_path, ctx.value().file_key,
                                       c.args.str("destPath"), "Couldn't write file: "));
}

Reply export_documents(CommandContext& c) {
  auto ctx = files_context_locked(c.svc.state);
  if (!ctx.ok()) return std::move(ctx).error();
  c.held->unlock();
  const fs::path dest_dir = c.args.str("destDir");
  QB_TRY(check_destination(ctx.value().dir, dest_dir));
  std::error_code ec;
  fs::create_directories(dest_dir, ec);
  if (ec) return AppError::io(ec.message());

  const bool by_title = c.args.opt_bool("nameByTitle").value_or(false);
  Json written = Json::array();
  for (std::int64_t id : c.args.ints("ids")) {
    if (Status s = relock_same_vault(c, ctx.value()); !s.ok()) {
      c.held->unlock();
      return std::move(s).error();
    }
    auto row = row_then_release(c, id);
    if (!row.ok()) return std::move(row).error();
    if (row.value().file_blob_path.empty()) continue;
    const DocumentRow& doc = row.value();
    const fs::path target = free_export_path(dest_dir, by_title ? title_export_name(doc.title, doc.original_filename)
                                                                : export_base_name(doc.original_filename, doc.title));
    QB_TRY(decrypt_blob_to_file(ctx.value().dir, row.value().file_blob_path, ctx.value().file_key, target,
                                "File error: "));
    written.push_back(target.string());
  }
  return written;
}

// A new folder for one export, never an earlier one: a second handoff packet
// of the same day must not pick up the copies of the first, which may hold
// documents the user left out this time. Taken names get " (1)", " (2)", ….
Reply create_export_folder(CommandContext& c) {
  auto ctx = files_context_locked(c.svc.state);
  if (!ctx.ok()) return std::move(ctx).error();
  c.held->unlock();
  const std::string name = c.args.str("name");
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return AppError::validation("Not a folder name: " + name);
  const fs::path parent = c.args.str("parent");
  QB_TRY(check_destination(ctx.value().dir, parent));
  std::error_code ec;
  fs::create_directories(parent, ec);  // as export_documents does for its folder
  if (ec) return AppError::io(ec.message());
  for (int attempt = 0; attempt < 3; ++attempt) {  // another program may take the free name first
    const fs::path folder = free_export_path(parent, name);
    QB_TRY(check_destination(ctx.value().dir, folder));
    const bool made = fs::create_directory(folder, ec);
    if (ec) return AppError::io(ec.message());
    if (made) return Json(folder.string());
  }
  return AppError::io("Couldn't find a free folder name in " + parent.string());
}

Result<std::string> delete_row(Db& db, std::int64_t id) {
  QB_ASSIGN(auto s, db.prepare("SELECT file_blob_path FROM documents WHERE id = ?1"));
  s.bind(1, id);
  QB_ASSIGN(bool found, s.step());
  if (!found) return not_found();
  std::string stored = s.text(0);
  QB_ASSIGN(auto tx, Transaction::begin(db));
  QB_ASSIGN(auto del, db.prepare("DELETE FROM documents WHERE id = ?1"));
  QB_TRY(del.bind(1, id).run());
  QB_TRY(unfeature_document(db, id));
  QB_TRY(tx.commit());
  return stored;
}

Reply delete_document(CommandContext& c) {
  auto ctx = files_context_locked(c.svc.state);
  if (!ctx.ok()) return std::move(ctx).error();
  auto stored = delete_row(c.db(), c.args.i64("id"));
  if (!stored.ok()) return std::move(stored).error();
  // The row is gone: what is left is only whether its file goes with it. A
  // file another row still names stays; a path the store would not read
  // names no file of ours. Either way the deletion happened, so no error.
  // Checked and removed under the lock, so no sync can name the file between.
  auto in_use = stored_file_in_use(c.db(), stored.value());
  if (!in_use.ok() || in_use.value() || !resolve_blob_path(ctx.value().dir, stored.value()).ok()) return Json(nullptr);
  return to_reply(remove_blob(ctx.value().dir, stored.value()));
}

}  // namespace

void register_file_commands(Dispatcher& d) {
  d.add("import_document", import_document);
  d.add("read_document_blob", read_document_blob);
  d.add("read_source_preview", read_source_preview);
  d.add("export_document", export_document);
  d.add("export_documents", export_documents);
  d.add("create_export_folder", create_export_folder);
  d.add("delete_document", delete_document);
  Services& svc = d.services();
  // Files an import or a sync killed half-way left behind, before anything
  // else can write to the store; a new vault has none.
  svc.hooks.after_unlock.push_back([&svc](OpeningVault& v) -> Status {
    if (!v.fresh) (void)remove_orphan_stored_files(svc.state, v.db, v.dir, v.generation);
    return {};
  });
  svc.hooks.reencrypt_stored_files.push_back(reencrypt_stored_files);
}

}  // namespace qb
