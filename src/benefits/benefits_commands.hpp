// Registration of the benefits calculators' commands, one function per area;
// register_benefits_commands (app/registrations.hpp) calls them all.
#pragma once

#include "app/dispatcher.hpp"

namespace qb {

void register_rating_commands(Dispatcher& d);
void register_rates_commands(Dispatcher& d);
void register_pay_commands(Dispatcher& d);
void register_bah_commands(Dispatcher& d);

}  // namespace qb
