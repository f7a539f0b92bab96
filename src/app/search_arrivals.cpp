/*
 * Lets a running document search find out that a newer one for other text has arrived.
 * document_search_text picks the calls that count, document_search_arrived numbers them, and
 * RunningSearch puts a call's number and text on its thread, where document_search_superseded
 * compares them with the latest.
 */
#include "app/search_arrivals.hpp"

#include <mutex>

#include "app/json.hpp"
#include "app/text_util.hpp"

namespace qb {

namespace {
std::mutex latest_mutex;
std::uint64_t latest_arrival = 0;  // guarded by latest_mutex
std::string latest_text;           // guarded by latest_mutex
thread_local std::uint64_t running_arrival = 0;
thread_local std::string running_text;
}  // namespace

std::optional<std::string> document_search_text(std::string_view command, std::string_view body) {
  if (command != "list_documents") return std::nullopt;
  // Bad JSON gives a discarded value, which is not an object, so it ends in nullopt rather than an
  // exception.
  Json j = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("filter") || !j["filter"].is_object()) return std::nullopt;
  const Json& search = j["filter"]["search"];
  if (!search.is_string()) return std::nullopt;
  std::string text = trim(search.get<std::string>());
  if (text.empty()) return std::nullopt;
  return text;
}

std::uint64_t document_search_arrived(std::string text) {
  std::lock_guard lock(latest_mutex);
  latest_text = std::move(text);
  // Incremented before it is returned, so the first number is 1 and 0 stays free for unnumbered
  // calls.
  return ++latest_arrival;
}

bool document_search_superseded(std::uint64_t arrival) {
  if (arrival == 0) return false;
  std::lock_guard lock(latest_mutex);
  // While search 3 for "a" runs, arrival 4 for "a" leaves it current, but arrival 4 for "ab"
  // replaces it.
  return latest_arrival > arrival && latest_text != running_text;
}

// The thread's earlier number and text are kept and put back by the destructor, so marks can nest.
RunningSearch::RunningSearch(std::uint64_t arrival, std::string text)
    : previous_(running_arrival), previous_text_(std::move(running_text)) {
  running_arrival = arrival;
  running_text = std::move(text);
}
RunningSearch::~RunningSearch() {
  running_arrival = previous_;
  running_text = std::move(previous_text_);
}
std::uint64_t RunningSearch::current() { return running_arrival; }

}  // namespace qb
