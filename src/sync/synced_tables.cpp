/*
 * Holds the constant descriptions of the synced tables and finds one by table name or by entity
 * type. Each row of the table array views a column list defined above it, and callers get views or
 * pointers into that same static storage, so results stay valid for the whole run and need no
 * freeing. Both lookups scan in array order and match exactly, including case.
 */
#include "sync/synced_tables.hpp"

#include <array>

namespace qb::sync {
namespace {

using namespace std::string_view_literals;

constexpr std::array kConditionCols = {"name"sv, "is_service_connected"sv, "va_rating"sv, "bilateral_limb"sv};
constexpr std::array kDocumentCols = {"title"sv,     "category"sv,   "file_blob_path"sv,       "original_filename"sv,
                                      "mime_type"sv, "file_size"sv,  "doc_date"sv,             "added_at"sv,
                                      "notes"sv,     "is_favorite"sv, "related_condition_id"sv, "extra_categories"sv};
constexpr std::array kSymptomCols = {"entry_date"sv,  "created_at"sv, "edited_at"sv,      "condition"sv,
                                     "severity"sv,    "description"sv, "impact"sv,         "duration_hours"sv,
                                     "related_condition_id"sv};
constexpr std::array kAppointmentCols = {"title"sv,        "appt_type"sv,   "location"sv,
                                         "scheduled_at"sv, "notes_before"sv, "notes_after"sv,
                                         "related_condition_id"sv};
constexpr std::array kDeadlineCols = {"title"sv, "due_date"sv,   "source"sv, "related_condition_id"sv,
                                      "done"sv,  "created_at"sv, "kind"sv};
constexpr std::array kRequestCols = {"what"sv,   "source"sv,      "requested_on"sv, "reference"sv,
                                     "status"sv, "received_on"sv, "notes"sv,        "created_at"sv};

// Shared by the four tables that point at a condition; each also lists the column among those it
// carries.
constexpr ForeignKey kToCondition{"related_condition_id", "conditions"};

// The size is fixed by hand: a seventh row won't compile until it is raised, while a size above
// the row count leaves blank entries whose empty name matches an empty lookup.
const std::array<SyncedTable, 6> kTables = {{
    {"conditions", "condition", kConditionCols, std::nullopt, std::nullopt},
    {"documents", "document", kDocumentCols, kToCondition, "file_blob_path"},
    {"symptom_entries", "symptom_entry", kSymptomCols, kToCondition, std::nullopt},
    {"appointments", "appointment", kAppointmentCols, kToCondition, std::nullopt},
    {"deadlines", "deadline", kDeadlineCols, kToCondition, std::nullopt},
    {"record_requests", "record_request", kRequestCols, std::nullopt, std::nullopt},
}};

}  // namespace

std::span<const SyncedTable> synced_tables() { return kTables; }

const SyncedTable* synced_table(std::string_view name) {
  for (const auto& t : kTables)
    if (t.name == name) return &t;
  return nullptr;
}

// Takes the singular form: "symptom_entry" gives the symptom_entries row, while "symptom_entries"
// gives null here.
const SyncedTable* table_for_entity(std::string_view entity_type) {
  for (const auto& t : kTables)
    if (t.entity_type == entity_type) return &t;
  return nullptr;
}

}  // namespace qb::sync
