// Glue between decoded record arguments and the bridge's replies, shared by
// the record modules' command files.
#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "app/dispatcher.hpp"
#include "store/record_fields.hpp"

namespace qb {

// Runs `run` on a decoded argument, or replies with its rejection.
template <class T, class F>
Reply with_decoded(Decoded<T> decoded, F&& run) {
  if (auto* rejected = std::get_if<Rejection>(&decoded)) return std::move(*rejected);
  return std::forward<F>(run)(std::get<T>(decoded));
}

// A record, or the error that stopped it, as a reply.
template <class T>
Reply record_reply(Result<T> r) {
  if (!r.ok()) return std::move(r).error();
  return to_json(r.value());
}

// A list of records as a JSON array reply.
template <class T>
Reply list_reply(Result<std::vector<T>> r) {
  if (!r.ok()) return std::move(r).error();
  Json out = Json::array();
  for (const auto& item : r.value()) out.push_back(to_json(item));
  return out;
}

}  // namespace qb
