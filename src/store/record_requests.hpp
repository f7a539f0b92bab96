// Record requests: what the veteran asked someone for, and how far it got
// (waiting, received, partial, denied). Plain functions over the borrowed
// connection; callers hold the AppState lock.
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

struct RecordRequest {
  std::int64_t id = 0;
  std::string what;
  std::string source;
  std::string requested_on;
  std::optional<std::string> reference;
  std::string status;
  std::optional<std::string> received_on;
  std::optional<std::string> notes;
  std::string created_at;
};

struct NewRecordRequest {
  std::string what;
  std::string source;
  std::string requested_on;
  std::optional<std::string> reference;
  std::optional<std::string> notes;
};

Json to_json(const RecordRequest& r);
Decoded<NewRecordRequest> decode_new_record_request(const Json& j);

// Checks what, source and date in that order, then inserts a waiting request.
Result<RecordRequest> create_record_request(Db& db, const NewRecordRequest& in, std::string_view now);
// Waiting requests first; each group oldest request first.
Result<std::vector<RecordRequest>> list_record_requests(Db& db);
// received and partial keep `received_on`; waiting and denied clear it.
Status set_record_request_status(Db& db, std::int64_t id, std::string_view status,
                                 const std::optional<std::string>& received_on);
Status delete_record_request(Db& db, std::int64_t id);

}  // namespace qb
