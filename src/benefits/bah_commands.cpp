// bah_lookup: needs no vault; the tables are part of the program.
#include "benefits/bah_lookup.hpp"
#include "benefits/benefits_commands.hpp"

namespace qb {

void register_bah_commands(Dispatcher& d) {
  d.add("bah_lookup", [](CommandContext& c) -> Reply {
    QB_ASSIGN(BahResult r, bah_lookup(embedded_bah_tables(), c.args.str("zip"), c.args.str("grade"),
                                      c.args.boolean("withDependents")));
    return to_json(r);
  });
}

}  // namespace qb
