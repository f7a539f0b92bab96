/*
 * Decides whether a received row or tombstone may be accepted, and words the refusal if not. The
 * helpers return the first fault as text, with an empty string meaning the value fits; check_row
 * and check_tombstone turn that text into a failed Status. Nothing is read from a database, so a
 * reference to a row that does not exist passes here.
 */
#include "sync/row_check.hpp"

#include <array>

#include "app/time_text.hpp"
#include "sync/blob_chunks.hpp"
#include "sync/rows.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

using namespace std::string_view_literals;

// Carried columns that hold whole numbers (flags, ratings, sizes, local ids)
// and the one that holds any number; every other carried column holds text.
constexpr std::array kWholeNumberCols = {"is_service_connected"sv, "va_rating"sv, "file_size"sv, "is_favorite"sv,
                                         "severity"sv,             "done"sv,      "related_condition_id"sv};
constexpr std::string_view kNumberCol = "duration_hours";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view name) {
  for (auto n : list)
    if (n == name) return true;
  return false;
}

// Why a carried value does not fit its column, or empty when it does.
std::string value_fault(std::string_view col, const Json& v) {
  // Null fits each column kind, so a cleared value can travel.
  if (v.is_null()) return {};
  if (among(kWholeNumberCols, col)) {
    // Booleans pass because bind_json stores them as 1 or 0; a JSON 3.0 is a floating-point number
    // and is refused.
    if (v.is_number_integer() || v.is_boolean()) return {};
    return std::string(col) + " should be a whole number";
  }
  if (col == kNumberCol) return v.is_number() ? "" : std::string(col) + " should be a number";
  if (!v.is_string()) return std::string(col) + " should be text";
  // The limit counts bytes, not characters, so text outside ASCII reaches it with fewer
  // characters.
  if (v.get_ref<const std::string&>().size() > kMaxTextBytes) return std::string(col) + " is too long";
  return {};
}

std::string time_fault(std::string_view name, const Json& v, std::string_view latest) {
  if (!v.is_string() || !is_sync_time(v.get_ref<const std::string&>()))
    return std::string(name) + " is not a time of the form YYYY-MM-DDTHH:MM:SS.mmmZ";
  // Plain text comparison orders times correctly because is_sync_time has just fixed the width and
  // the digit positions; `latest` must have the same form.
  if (v.get_ref<const std::string&>() > latest) return std::string(name) + " is more than a day in the future";
  return {};
}

std::string tags_fault(const Json& tags) {
  if (!tags.is_array()) return "tags should be a list of names";
  for (const auto& tag : tags) {
    if (!tag.is_string()) return "tags should be a list of names";
    if (tag.get_ref<const std::string&>().empty() || tag.get_ref<const std::string&>().size() > kMaxTagBytes)
      return "a tag name is empty or longer than " + std::to_string(kMaxTagBytes) + " bytes";
  }
  return {};
}

std::string foreign_key_fault(const SyncedTable& t, const Json& cols) {
  if (!t.foreign_key) return {};
  // The phone sends the reference under the prefixed key. Absent or null means no reference; only
  // the form of the id is checked, and stage_row looks up the row later.
  auto it = cols.find(std::string(kFkPrefix) + std::string(t.foreign_key->column));
  if (it == cols.end() || it->is_null()) return {};
  if (it->is_string() && is_sync_uid(it->get_ref<const std::string&>())) return {};
  return std::string(t.foreign_key->column) + " does not name a row by its sync id";
}

std::string file_fault(const SyncedTable& t, const Json& cols) {
  if (!t.file_column) return {};
  auto it = cols.find(std::string(*t.file_column));
  if (it == cols.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return {};
  // Only success or failure of the resolution matters here, so "/" serves as a stand-alone root
  // and the resulting path is dropped.
  if (!resolve_sync_path("/", it->get_ref<const std::string&>()).ok())
    return "its file path is not a stored file of the vault";
  return {};
}

std::string row_fault(const SyncedTable& t, const Json& cols, std::string_view latest) {
  if (!cols.is_object()) return "the row is not a set of columns";
  auto uid = cols.find("sync_uid");
  if (uid == cols.end() || !uid->is_string() || !is_sync_uid(uid->get_ref<const std::string&>()))
    return "its sync id is not 32 lower-case hexadecimal digits";
  auto at = cols.find("updated_at");
  // A missing updated_at is passed on as null, which time_fault refuses, so the time is mandatory
  // like the sync id.
  if (std::string f = time_fault("updated_at", at == cols.end() ? Json() : *at, latest); !f.empty()) return f;
  for (auto col : t.columns) {
    auto it = cols.find(std::string(col));
    // Carried columns may be absent; stage_row leaves them out of its insert too.
    if (it == cols.end()) continue;
    if (std::string f = value_fault(col, *it); !f.empty()) return f;
  }
  if (std::string f = foreign_key_fault(t, cols); !f.empty()) return f;
  if (std::string f = file_fault(t, cols); !f.empty()) return f;
  // Tags are checked for documents alone, as stage_row links them for no other table.
  if (auto tags = cols.find(std::string(kTagsKey)); t.name == "documents" && tags != cols.end())
    return tags_fault(*tags);
  return {};
}

}  // namespace

bool is_sync_uid(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!is_digit(c) && !(c >= 'a' && c <= 'f')) return false;
  return true;
}

bool is_sync_time(std::string_view text) {
  constexpr std::string_view kForm = "0000-00-00T00:00:00.000Z";
  if (text.size() != kForm.size()) return false;
  // A '0' in the form stands for one digit and other characters must match exactly. Ranges are not
  // checked: month 13 passes, while a space in place of the T fails.
  for (std::size_t i = 0; i < kForm.size(); ++i)
    if (kForm[i] == '0' ? !is_digit(text[i]) : text[i] != kForm[i]) return false;
  return true;
}

std::string latest_sync_time(std::chrono::system_clock::time_point now) {
  std::string text = utc_timestamp(now + std::chrono::hours(24));  // ...:SSZ
  // The Z is cut so milliseconds can go before it: "2024-05-02T10:00:00Z" becomes
  // "2024-05-02T10:00:00.999Z". Without them the text would not line up with the times it is
  // compared to.
  text.pop_back();
  return text + ".999Z";
}

Status check_row(const SyncedTable& t, const Json& cols, std::string_view latest) {
  const std::string fault = row_fault(t, cols, latest);
  if (fault.empty()) return {};
  std::string who = std::string(t.name) + " row";
  // The id is added to the message only once it has the right form, so a malformed one is not
  // echoed back.
  if (auto uid = cols.find("sync_uid"); cols.is_object() && uid != cols.end() && uid->is_string() &&
                                        is_sync_uid(uid->get_ref<const std::string&>()))
    who += " " + uid->get<std::string>();
  return fail("refused " + who + ":", fault);
}

Status check_tombstone(const Tombstone& t, std::string_view latest) {
  const SyncedTable* table = table_for_entity(t.entity_type);
  // An entity type without a synced table passes unchecked, even if its id or time is malformed.
  if (!table) return {};
  if (!is_sync_uid(t.sync_uid))
    return fail("refused " + std::string(table->name) + " deletion:", "its sync id is not 32 lower-case hexadecimal digits");
  if (std::string f = time_fault("deleted_at", t.deleted_at, latest); !f.empty())
    return fail("refused " + std::string(table->name) + " deletion " + t.sync_uid + ":", f);
  return {};
}

}  // namespace qb::sync
