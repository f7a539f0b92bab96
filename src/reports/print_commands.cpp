// export_journal_pdf: prints the layout the interface sends (the print root's
// markup) to a PDF file. The name is historical; any report layout goes
// through it. It needs no open vault: the layout arrives whole from the
// interface, and the command reads nothing from the vault.
#include <exception>

#include "app/destination_check.hpp"
#include "app/registrations.hpp"
#include "reports/pdf_export.hpp"
#include "reports/print_document.hpp"

namespace qb {

namespace {

Reply export_journal_pdf(CommandContext& c) {
  // Runs on a worker; anything thrown below is this task failing, and the
  // interface still gets its own message for it.
  try {
    auto markup = c.args.opt_str("html");
    if (!markup) return AppError::internal("PDF export failed: the interface sent no layout to print.");
    PdfRequest request;
    request.dest = c.args.str("destPath");
    QB_TRY(check_destination(vault_folder_to_protect(c.svc.state), request.dest));
    request.document = print_document(*markup, interface_stylesheet());
    request.page_width = c.args.opt_number("pageWidth").value_or(0);
    request.page_height = c.args.opt_number("pageHeight").value_or(0);
    return to_reply(write_pdf(c.svc.platform, request));
  } catch (const std::exception& e) {
    return AppError::internal(std::string("PDF task failed: ") + e.what());
  }
}

}  // namespace

void register_print_commands(Dispatcher& d) { d.add("export_journal_pdf", export_journal_pdf); }

}  // namespace qb
