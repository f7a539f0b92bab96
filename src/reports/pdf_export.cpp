#include "reports/pdf_export.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "app/file_handle.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"

namespace qb {

namespace fs = std::filesystem;

namespace {

AppError folder_error(const std::string& cause) {
  return {ErrorKind::Io, "Couldn't create the export folder: " + cause, {}};
}

AppError print_error(const std::string& reason) { return AppError::internal("PDF export failed: " + reason); }

AppError from_failure(const PrintFailure& f) {
  switch (f.stage) {
    case PrintFailure::Stage::Handoff:
      return AppError::internal("Webview unavailable: " + f.reason);
    case PrintFailure::Stage::Print:
      return print_error(f.reason);
    case PrintFailure::Stage::NoAnswer:
      break;
  }
  return AppError::internal("PDF export did not start.");
}

// The printer writes the file itself; flush it to disk before it takes the
// final name, so a crash cannot leave that name on an empty file.
bool sync_file(const fs::path& p) {
  const FileHandle file = FileHandle::open(p, O_RDONLY);
  return file.valid() && file.sync();
}

}  // namespace

Status write_pdf(Platform& platform, const PdfRequest& request) {
  const fs::path& dest = request.dest;
  // A bare file name has no folder to make; it lands in the working folder.
  const fs::path folder = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return folder_error(ec.message());
  }

  auto suffix = random_vector(6);
  if (!suffix.ok()) return std::move(suffix).error();
  fs::path tmp = folder / ("." + dest.filename().string() + ".tmp-" + to_hex(suffix.value()));

  auto failure = platform.print_pdf(request.document, tmp, request.page_width, request.page_height);
  if (failure) {
    fs::remove(tmp, ec);
    return from_failure(*failure);
  }
  // Never report success for a file that is not there.
  const auto size = fs::file_size(tmp, ec);
  if (ec || size == 0) {
    fs::remove(tmp, ec);
    return print_error("the printer wrote no file");
  }
  if (!sync_file(tmp)) {
    const std::string cause = std::generic_category().message(errno);
    fs::remove(tmp, ec);
    return print_error(cause);
  }
  fs::rename(tmp, dest, ec);
  if (ec) {
    const std::string cause = ec.message();
    fs::remove(tmp, ec);
    return print_error(cause);
  }
  return {};
}

}  // namespace qb
