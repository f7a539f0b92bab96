// Deadlines: dated items of the claim, either already filed (the date starts
// a clock) or due, each of which can be ticked off. Plain functions over the
// borrowed connection; callers hold the AppState lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"
#include "app/json.hpp"
#include "store/db.hpp"
#include "store/record_fields.hpp"

namespace qb {

struct Deadline {
  std::int64_t id = 0;
  std::string title;
  std::string due_date;
  std::optional<std::string> source;
  std::optional<std::int64_t> related_condition_id;
  bool done = false;
  std::string created_at;
  std::string kind;
};

struct NewDeadline {
  std::string title;
  std::string due_date;
  std::optional<std::string> source;
  std::optional<std::int64_t> related_condition_id;
  std::string kind = "filed";
};

Json to_json(const Deadline& d);
Decoded<NewDeadline> decode_new_deadline(const Json& j);

// Checks title, date and kind in that order, then inserts; `now` stamps created_at.
Result<Deadline> create_deadline(Db& db, const NewDeadline& in, std::string_view now);
// Open items first, then by date, then in the order they were added.
Result<std::vector<Deadline>> list_deadlines(Db& db);
Status set_deadline_done(Db& db, std::int64_t id, bool done);
Status delete_deadline(Db& db, std::int64_t id);

}  // namespace qb
