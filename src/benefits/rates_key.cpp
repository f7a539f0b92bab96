// The rate-pack verification key this binary trusts, fixed when the binary
// is linked rather than in the back-end library: the program gets the build
// setting QB_RATES_PUBKEY (empty unless the maker's key is configured), the
// test binaries the development key whose private half lives in tests/.
#include "benefits/rates_signature.hpp"

#ifndef QB_RATES_PUBKEY_HEX
#error "QB_RATES_PUBKEY_HEX must be defined by the build"
#endif

namespace qb {

std::string_view rates_public_key_hex() { return QB_RATES_PUBKEY_HEX; }

}  // namespace qb
