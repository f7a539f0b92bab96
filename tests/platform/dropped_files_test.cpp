/*
 * Checks how a dropped URI list becomes local paths: entries are split at line ends, percent
 * escapes are decoded, and comments, blank lines, web links and files on other hosts are left out.
 */
#include "platform/gtk/dropped_files.hpp"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(DroppedFiles, KeepsLocalFilesInOrderOnce) {
  struct Case {
    const char* name;
    std::string uri_list;
    std::vector<std::string> paths;
  };
  // An unusable entry is skipped without spoiling the rest: the web link case still yields
  // /tmp/b.pdf, whose line also has no line end.
  const Case cases[] = {
      {"two files, CR LF", "file:///home/vet/dd214.pdf\r\nfile:///home/vet/knee%20MRI.png\r\n",
       {"/home/vet/dd214.pdf", "/home/vet/knee MRI.png"}},
      {"comments and blank lines", "# from the file manager\n\nfile:///tmp/a.pdf\n", {"/tmp/a.pdf"}},
      {"a repeat is dropped", "file:///tmp/a.pdf\nfile:///tmp/a.pdf\n", {"/tmp/a.pdf"}},
      {"web links are not files", "https://www.va.gov/letter.pdf\nfile:///tmp/b.pdf", {"/tmp/b.pdf"}},
      {"localhost is this computer", "file://localhost/tmp/c.pdf", {"/tmp/c.pdf"}},
      {"another computer's file is not ours", "file://server.example/share/d.pdf", {}},
      {"non-ASCII names survive", "file:///tmp/%C3%A9t%C3%A9.pdf", {"/tmp/\xC3\xA9t\xC3\xA9.pdf"}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(local_paths_from_uri_list(c.uri_list), c.paths) << c.name;
}

}  // namespace
}  // namespace qb
