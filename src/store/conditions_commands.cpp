// The bridge commands over conditions.
#include "app/registrations.hpp"
#include "store/conditions.hpp"
#include "store/record_commands.hpp"

namespace qb {

// Registers the five condition commands, passing named arguments straight to the store functions,
// which do the validation. Optional arguments carry meaning: for an update an absent one leaves
// the field as it is, while for a rating an absent one clears the column. List and create reply
// with records, the others with a bare status.
void register_condition_commands(Dispatcher& d) {
  d.add("list_conditions", [](CommandContext& c) { return list_reply(list_conditions(c.db())); });
  d.add("create_condition", [](CommandContext& c) {
    return record_reply(create_condition(c.db(), c.args.str("name"), c.args.boolean("isServiceConnected")));
  });
  d.add("update_condition", [](CommandContext& c) {
    return to_reply(update_condition(c.db(), c.args.i64("id"), c.args.opt_str("name"),
                                     c.args.opt_bool("isServiceConnected")));
  });
  d.add("set_condition_rating", [](CommandContext& c) {
    return to_reply(set_condition_rating(c.db(), c.args.i64("id"), c.args.opt_i64("vaRating"),
                                         c.args.opt_str("bilateralLimb")));
  });
  d.add("delete_condition", [](CommandContext& c) { return to_reply(delete_condition(c.db(), c.args.i64("id"))); });
}

}  // namespace qb
