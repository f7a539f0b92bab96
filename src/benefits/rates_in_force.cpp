#include "benefits/rates_in_force.hpp"

namespace qb {

// Until signed packs are supported the built-in table is the only one, and
// it needs nothing from the vault.
Result<std::shared_ptr<const RatesPack>> load_rates_in_force(Db&) {
  return std::shared_ptr<const RatesPack>();
}

}  // namespace qb
