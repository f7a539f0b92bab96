// Names of exported copies: titles made into file names, and every name kept
// within the file system's 255 bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "files/export_names.hpp"
#include "support/temp_dir.hpp"

namespace qb {
namespace {

TEST(ExportNames, TitlesBecomeCleanFileNamesWithTheOriginalExtension) {
  struct Case {
    const char* title;
    std::optional<std::string> original;
    std::string expected;
  };
  const std::string long_title(300, 't');
  const std::vector<Case> cases = {
      {"Nexus letter - Dr Brooks (hearing)", "Scan 0001.pdf", "Nexus letter - Dr Brooks (hearing).pdf"},
      {"a/b\\c<d>e:f\"g|h?i*j\tk", "x.PNG", "a_b_c_d_e_f_g_h_i_j_k.PNG"},
      {"  .hidden title. ", "x.pdf", "hidden title.pdf"},
      {"No extension on file", "notes", "No extension on file.bin"},
      {"No original", std::nullopt, "No original.bin"},
      {" .. ", "scan.pdf", "scan.pdf"},  // nothing left of the title: the file's own name
      {long_title.c_str(), "x.pdf", std::string(251, 't') + ".pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(title_export_name(c.title, c.original), c.expected);
  }
}

TEST(ExportNames, NamesAndTheirNumberedFormsStayWithin255Bytes) {
  std::string accents;
  for (int i = 0; i < 126; ++i) accents += "\xc3\xa9";  // é: 252 bytes
  EXPECT_EQ(export_base_name(accents + ".jpeg", "t"), accents.substr(0, 250) + ".jpeg");
  EXPECT_EQ(export_base_name(std::nullopt, std::string(300, 'x')), std::string(251, 'x') + ".bin");

  test::TempDir dir;
  const std::string base = std::string(251, 'n') + ".pdf";
  std::ofstream(dir.path() / base).close();
  EXPECT_EQ(free_export_path(dir.path(), base).filename().string(), std::string(247, 'n') + " (1).pdf");
  const std::string two_byte = accents.substr(0, 250) + ".pdf";
  std::ofstream(dir.path() / two_byte).close();
  // Cut between letters, never inside one.
  EXPECT_EQ(free_export_path(dir.path(), two_byte).filename().string(), accents.substr(0, 246) + " (1).pdf");
}

}  // namespace
}  // namespace qb
