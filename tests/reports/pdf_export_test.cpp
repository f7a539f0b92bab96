// export_journal_pdf through the command table, with the platform's printer
// replaced by the test double: the folder it makes, the document it hands to
// the printer, the file it leaves (or keeps), and every failure message.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "reports/print_document.hpp"
#include "support/test_app.hpp"
#include "support/files.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

std::string err_text(const AppError& e) { return std::string(kind_name(e.kind)) + ": " + e.message; }

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kMarkup = R"(<section class="print-page"><div class="print-page__body">Entry one</div></section>)";

// No vault is set up: printing a layout the interface sends needs none.
TEST(ExportJournalPdf, MakesMissingFoldersAndWritesTheFileWholeWithoutAVault) {
  TestApp app;
  fs::path dest = app.home() / "exports" / "Quillbrook Export 2026-01-15" / "Symptom Journal.pdf";
  EXPECT_TRUE(app.ok("export_journal_pdf", {{"destPath", dest.string()}, {"html", kMarkup}}).is_null());

  EXPECT_EQ(read_file(dest), app.platform.print_output);
  EXPECT_EQ(names_in(dest.parent_path()), std::vector<std::string>{"Symptom Journal.pdf"});  // no temporary left
  ASSERT_EQ(app.platform.prints.size(), 1u);
  const auto& print = app.platform.prints[0];
  // The printer writes a temporary file beside the destination, never the destination itself.
  EXPECT_EQ(print.dest.parent_path(), dest.parent_path());
  EXPECT_NE(print.dest, dest);
  EXPECT_EQ(print.html, print_document(kMarkup, interface_stylesheet()));
}

TEST(ExportJournalPdf, ReplacesAnEarlierFileOnlyWhenThePrintSucceeds) {
  TestApp app;
  fs::path dest = app.home() / "Journal.pdf";
  { std::ofstream(dest) << std::string(5000, 'o'); }

  app.platform.print_failure = PrintFailure{PrintFailure::Stage::Print, "the printer reported a failure"};
  app.err("export_journal_pdf", {{"destPath", dest.string()}, {"html", kMarkup}});
  EXPECT_EQ(read_file(dest), std::string(5000, 'o'));

  app.platform.print_failure.reset();
  app.ok("export_journal_pdf", {{"destPath", dest.string()}, {"html", kMarkup}});
  EXPECT_EQ(read_file(dest), app.platform.print_output);
}

TEST(ExportJournalPdf, FolderThatCannotBeMadeIsReportedAndNothingIsPrinted) {
  TestApp app;
  fs::path blocker = app.home() / "plain-file";
  { std::ofstream(blocker) << "x"; }
  EXPECT_EQ(err_text(app.err("export_journal_pdf",
                             {{"destPath", (blocker / "sub" / "Journal.pdf").string()}, {"html", kMarkup}})),
            "io: Couldn't create the export folder: Not a directory");
  EXPECT_TRUE(app.platform.prints.empty());
}

TEST(ExportJournalPdf, EachPrintFailureHasItsOwnMessageAndLeavesNoFile) {
  struct Case {
    std::optional<PrintFailure> failure;
    std::string output;  // what the double's printer writes on "success"
    std::string expected;
  };
  const std::vector<Case> cases = {
      {PrintFailure{PrintFailure::Stage::Handoff, "the window is closing"}, "", "internal: Webview unavailable: the window is closing"},
      {PrintFailure{PrintFailure::Stage::Print, "no display is available to print with."}, "",
       "internal: PDF export failed: no display is available to print with."},
      {PrintFailure{PrintFailure::Stage::NoAnswer, ""}, "", "internal: PDF export did not start."},
      // A printer that claims success but wrote nothing is a failure, not a PDF.
      {std::nullopt, "", "internal: PDF export failed: the printer wrote no file"},
  };
  for (const auto& c : cases) {
    TestApp app;
    app.platform.print_failure = c.failure;
    app.platform.print_output = c.output;
    fs::path dir = app.home() / "out";
    EXPECT_EQ(err_text(app.err("export_journal_pdf", {{"destPath", (dir / "Journal.pdf").string()}, {"html", kMarkup}})),
              c.expected);
    EXPECT_TRUE(names_in(dir).empty()) << c.expected;
  }
}

TEST(ExportJournalPdf, RefusesACallWithoutALayout) {
  TestApp app;
  EXPECT_EQ(err_text(app.err("export_journal_pdf", {{"destPath", (app.home() / "J.pdf").string()}})),
            "internal: PDF export failed: the interface sent no layout to print.");
  EXPECT_TRUE(app.platform.prints.empty());
}

// The markup arrives over the bridge: whatever it holds, the page it is
// printed from admits no script and no outside resource.
TEST(PrintDocument, WrapsTheMarkupBehindAPolicyThatAdmitsOnlyInlineStyles) {
  const std::string hostile = R"(<script>fetch('https://example.com')</script><img src="https://example.com/x.png">)"
                              R"(<meta http-equiv="Content-Security-Policy" content="default-src *">)";
  const std::string doc = print_document(hostile, ".print-page{height:9in}</style><script>x()</script>");

  const auto policy_at = doc.find(std::string("content=\"") + std::string(print_page_policy()) + "\"");
  ASSERT_NE(policy_at, std::string::npos);
  EXPECT_LT(policy_at, doc.find(hostile));  // the policy is in force before the markup begins
  EXPECT_NE(doc.find("<div id=\"print-root\">" + hostile + "</div></body></html>"), std::string::npos);
  EXPECT_NE(std::string(print_page_policy()).find("default-src 'none'"), std::string::npos);
  EXPECT_NE(std::string(print_page_policy()).find("script-src 'none'"), std::string::npos);
  // The stylesheet cannot close its element and open a script.
  EXPECT_EQ(doc.find("</style><script>x()"), std::string::npos);
}

TEST(PrintDocument, CarriesTheInterfaceStylesheet) {
  const std::string css = interface_stylesheet();
  // The pages and their footers are styled by the built interface's print rules.
  EXPECT_NE(css.find(".print-page__footer"), std::string::npos);
  EXPECT_NE(css.find("#print-root"), std::string::npos);
}

}  // namespace
}  // namespace qb::test
