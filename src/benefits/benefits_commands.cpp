#include "benefits/benefits_commands.hpp"

#include "app/registrations.hpp"
#include "benefits/rates_in_force.hpp"

namespace qb {

void register_benefits_commands(Dispatcher& d) {
  register_rating_commands(d);
  register_rates_commands(d);
  register_pay_commands(d);
  register_bah_commands(d);
  // Every vault that opens brings its rate pack in force.
  d.services().hooks.after_unlock.push_back([](OpeningVault& v) -> Status {
    QB_ASSIGN(v.rates_pack, load_rates_in_force(v.db));
    return {};
  });
}

}  // namespace qb
