#include "benefits/benefits_commands.hpp"

#include "app/registrations.hpp"

namespace qb {

void register_benefits_commands(Dispatcher& d) {
  register_rating_commands(d);
  register_rates_commands(d);
  register_pay_commands(d);
  register_bah_commands(d);
}

}  // namespace qb
