// Length-prefixed frames on a TCP stream: a 4-byte little-endian length, then
// that many bytes. Blocking I/O; the socket's own time-outs bound every wait.
// A socket is a FileHandle: it owns the descriptor and closes it when
// dropped. Not thread-safe: one thread uses a socket at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/app_error.hpp"
#include "app/file_handle.hpp"

namespace qb::sync {

// A frame longer than this is refused before its body is read.
inline constexpr std::uint32_t kMaxFrameLen = 70000;

using Socket = FileHandle;

// Writes the length and then the body, each completely ("send: <error>").
Status send_frame(const Socket& s, std::span<const std::uint8_t> body);
// Reads one frame's body ("recv: <error>", "oversized frame").
Result<std::vector<std::uint8_t>> recv_frame(const Socket& s);
// Receive and send time-outs of `seconds` ("socket: <error>").
Status set_socket_timeouts(const Socket& s, int seconds);
// Switches between blocking and non-blocking I/O ("socket: <error>").
Status set_blocking(const Socket& s, bool blocking);

}  // namespace qb::sync
