// Rate-pack JSON for tests: the built-in rates under any date, to be changed
// by a test and signed with the development key.
#pragma once

#include <string>
#include <vector>

#include "app/json.hpp"
#include "benefits/rates_pack.hpp"

namespace qb::test {

inline Json pack_json(const std::string& date, const std::string& label) {
  const RatesPack& b = *builtin_rates_pack();
  Json rows = Json::array();
  for (const PackRow& r : b.rows) {
    rows.push_back({{"rating", r.rating}, {"alone", r.alone}, {"spouse", r.spouse}, {"childAlone", r.child_alone},
                    {"childSpouse", r.child_spouse}, {"parentAdd", r.parent_add},
                    {"addlChildU18", r.addl_child_u18}, {"addlChildSchool", r.addl_child_school},
                    {"spouseAa", r.spouse_aa}});
  }
  Json levels = Json::array();
  for (const PackSmc& s : b.smc_levels) levels.push_back({{"code", s.code}, {"cents", s.cents}, {"kOk", s.k_ok}});
  Json j = Json::object();
  j["kind"] = "va-compensation";
  j["schema"] = 1;
  j["effectiveDate"] = date;
  j["effectiveLabel"] = label;
  j["r10"] = b.r10;
  j["r20"] = b.r20;
  j["smcK"] = b.smc_k;
  j["rows"] = rows;
  j["smcLevels"] = levels;
  return j;
}

inline std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace qb::test
