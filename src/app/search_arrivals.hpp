// Document searches the user has typed past. The header search sends a new
// search on every pause in typing, and UI commands run one at a time: a slow
// search (a scan) would hold every newer one behind it. So the runner numbers
// each document search as it arrives, on the transport's thread, before it
// queues, and tells the call its number while it runs; the running search
// asks whether a newer one has arrived and, if so, gives up, leaving the
// queue to the newer one.
//
// Only a newer search for another text replaces one: several screens search
// the same text at once (the header's drop-down and the document list follow
// one field), and neither of those answers is stale.
//
// Threading: the latest arrival is one process-wide record under a mutex
// (there is one interface and one runner per process); a call's own number
// and text are thread-local, set by the runner on the thread that runs the
// call, for the length of the call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// The trimmed search text of a `list_documents` call whose filter has one
// that is not blank: the calls a newer one replaces. Nothing for any other.
std::optional<std::string> document_search_text(std::string_view command, std::string_view body);
inline bool is_document_search(std::string_view command, std::string_view body) {
  return document_search_text(command, body).has_value();
}

// Numbers a document search for `text` that has just arrived (never 0).
std::uint64_t document_search_arrived(std::string text);

// True when a search for another text than the one running on this thread
// has arrived after `arrival`; never for 0, the number of calls that were
// not numbered. Call it on the thread that runs the search.
bool document_search_superseded(std::uint64_t arrival);

// Marks the call running on this thread as the search numbered `arrival`
// for `text`.
class RunningSearch {
 public:
  RunningSearch(std::uint64_t arrival, std::string text);
  ~RunningSearch();
  RunningSearch(const RunningSearch&) = delete;
  RunningSearch& operator=(const RunningSearch&) = delete;
  // The number of the search running on this thread, 0 when none.
  static std::uint64_t current();

 private:
  std::uint64_t previous_;
  std::string previous_text_;
};

}  // namespace qb
