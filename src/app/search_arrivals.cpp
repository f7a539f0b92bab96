#include "app/search_arrivals.hpp"

#include <atomic>

#include "app/json.hpp"
#include "app/text_util.hpp"

namespace qb {

namespace {
std::atomic<std::uint64_t> latest_arrival{0};
thread_local std::uint64_t running_arrival = 0;
}  // namespace

bool is_document_search(std::string_view command, std::string_view body) {
  if (command != "list_documents") return false;
  Json j = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("filter") || !j["filter"].is_object()) return false;
  const Json& search = j["filter"]["search"];
  return search.is_string() && !trim(search.get<std::string>()).empty();
}

std::uint64_t document_search_arrived() { return latest_arrival.fetch_add(1) + 1; }

bool document_search_superseded(std::uint64_t arrival) { return arrival != 0 && latest_arrival.load() > arrival; }

RunningSearch::RunningSearch(std::uint64_t arrival) : previous_(running_arrival) { running_arrival = arrival; }
RunningSearch::~RunningSearch() { running_arrival = previous_; }
std::uint64_t RunningSearch::current() { return running_arrival; }

}  // namespace qb
