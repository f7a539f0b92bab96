// Manifests and want lists of any length: cut into parts that each fit one
// message on the way out, joined again on the way in, with a ceiling on how
// much a peer may make us gather. A list that fits one message goes exactly
// as it always did. Plain functions over the channel they are given.
#pragma once

#include <cstddef>
#include <vector>

#include "sync/channel.hpp"

namespace qb::sync {

// What one side may send us as one Manifest or one Want, all parts together.
inline constexpr std::size_t kMaxListParts = 1024;
inline constexpr std::size_t kMaxListEntries = 500'000;

// The parts of a list, each at most `budget` bytes of JSON; all but the last
// are marked `more`. A list that fits is one part, unchanged.
std::vector<Manifest> split_manifest(const Manifest& whole, std::size_t budget = kMaxMessageJson);
std::vector<Want> split_want(const Want& whole, std::size_t budget = kMaxMessageJson);

// Sends the list, in parts when it does not fit one message and the peer
// reads parts; otherwise "message too large for one frame", as a list that
// does not fit has always failed. Our Manifest always says we read parts.
Status send_manifest(SyncChannel& ch, Manifest whole, bool peer_reads_parts);
Status send_want(SyncChannel& ch, const Want& whole, bool peer_reads_parts);

// Receives one list, gathering its parts. Another message fails with
// `expected` ("expected manifest", "expected want list"); more parts or
// entries than the ceilings allow fail with "manifest too large" or "want
// list too large". The joined manifest is `reads_parts` when the peer said
// so or sent parts.
Result<Manifest> recv_manifest(SyncChannel& ch);
Result<Want> recv_want(SyncChannel& ch);

}  // namespace qb::sync
