// Document searches the user has typed past. The header search sends a new
// search on every pause in typing, and UI commands run one at a time: a slow
// search (a scan) would hold every newer one behind it. So the runner numbers
// each document search as it arrives, on the transport's thread, before it
// queues, and tells the call its number while it runs; the running search
// asks whether a newer one has arrived and, if so, gives up, leaving the
// queue to the newer one.
//
// Threading: the count is one process-wide atomic (there is one interface
// and one runner per process); a call's own number is thread-local, set by
// the runner on the thread that runs the call, for the length of the call.
#pragma once

#include <cstdint>
#include <string_view>

namespace qb {

// True for a `list_documents` call whose filter has a search text that is
// not blank: the calls a newer one replaces.
bool is_document_search(std::string_view command, std::string_view body);

// Numbers a document search that has just arrived (never 0).
std::uint64_t document_search_arrived();

// True when a search newer than `arrival` has arrived; never for 0, the
// number of calls that were not numbered.
bool document_search_superseded(std::uint64_t arrival);

// Marks the call running on this thread as the search numbered `arrival`.
class RunningSearch {
 public:
  explicit RunningSearch(std::uint64_t arrival);
  ~RunningSearch();
  RunningSearch(const RunningSearch&) = delete;
  RunningSearch& operator=(const RunningSearch&) = delete;
  // The number of the search running on this thread, 0 when none.
  static std::uint64_t current();

 private:
  std::uint64_t previous_;
};

}  // namespace qb
