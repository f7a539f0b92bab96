/*
 * Turns a ZIP, a pay grade and a dependency status into a monthly amount. The ZIP leads to an area
 * code, the grade to a column, and the two together pick the amount from one of two rate tables.
 * Each step that finds nothing returns its own validation message, and the first failure wins.
 */
#include "benefits/bah_lookup.hpp"

#include "app/text_util.hpp"

namespace qb {

namespace {
constexpr std::string_view kUnassignedArea = "XX499";
}  // namespace

Result<BahResult> bah_lookup(const BahTables& tables, std::string_view zip_text, std::string_view grade,
                             bool with_dependents) {
  // Parsed as a number after trimming: " 02134 " becomes 2134, the key form the tables use.
  auto zip = zip_value(trim(zip_text));
  if (!zip) return AppError::validation("Enter a 5-digit ZIP code.");
  auto area = tables.zip_to_mha.find(*zip);
  if (area == tables.zip_to_mha.end()) return AppError::validation("That ZIP code isn't in the DoD BAH tables.");
  std::string_view mha = area->second;
  if (mha == kUnassignedArea) {
    return AppError::validation(
        "That ZIP isn't assigned to a BAH locality (some territories and overseas areas use different "
        "allowances). Check the official DoD calculator at " +
        std::string(kDodAllowanceCalculatorHost) + ".");
  }
  auto column = bah_grade_column(grade);
  if (!column) return AppError::validation("Unknown pay grade.");
  const auto& rates = with_dependents ? tables.with_dependents : tables.without_dependents;
  auto amounts = rates.find(mha);
  if (amounts == rates.end()) return AppError::validation("No rates published for that area.");
  auto name = tables.mha_names.find(mha);

  BahResult r;
  r.mha = std::string(mha);
  // An area without a name is shown by its code instead of failing.
  r.mha_name = std::string(name == tables.mha_names.end() ? mha : name->second);
  r.grade = std::string(grade);
  r.with_dependents = with_dependents;
  // In range because the column is an index into the same grade list: "E-5" gives 4.
  r.monthly_cents = amounts->second[*column];
  return r;
}

Json to_json(const BahResult& r) {
  Json j = Json::object();
  j["mha"] = r.mha;
  j["mhaName"] = r.mha_name;
  j["grade"] = r.grade;
  j["withDependents"] = r.with_dependents;
  j["monthlyCents"] = r.monthly_cents;
  j["effective"] = kBahEffective;
  return j;
}

}  // namespace qb
