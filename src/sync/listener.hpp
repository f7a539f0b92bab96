// The pairing listener: a TCP port on every IPv4 interface that admits exactly
// one phone. Its thread polls a non-blocking accept every 200 ms, checks the
// stop flag between attempts, runs the Noise handshake on the one connection
// it takes, parks the channel in the sync state and reports the short code
// (or the failure) as a "sync-phone" event. It never touches the vault.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/app_error.hpp"
#include "sync/frame.hpp"
#include "sync/phone_state.hpp"

namespace qb::sync {

struct OpenListener {
  Socket socket;
  std::uint16_t port = 0;
};

// Binds 0.0.0.0:0 with a backlog of 128, non-blocking.
// Failure: "Could not open a port: <error>".
Result<OpenListener> open_listener();

// This machine's address on the local network, learnt from the route a UDP
// socket would take (nothing is sent); "127.0.0.1" when there is none.
std::string local_host_address();

// Starts the listener thread; it owns `listener` and ends by itself.
void start_listener_thread(Socket listener, SyncPhoneState::Slots::StopFlag stop,
                           std::shared_ptr<const KeyPair> key_pair, std::shared_ptr<SyncPhoneState::Slots> slots);

}  // namespace qb::sync
