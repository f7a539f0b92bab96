// The three slots of the phone-sync state, each behind its own mutex, plus
// the event hub the listener reports to. Whoever touches a slot takes its
// lock, swaps the value in or out, and lets go: nobody holds two of these
// locks at once, and no lock is held across network I/O.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "app/app_state.hpp"
#include "app/json.hpp"
#include "sync/channel.hpp"
#include "sync/noise_crypto.hpp"

namespace qb {

struct SyncPhoneState::Slots {
  using StopFlag = std::shared_ptr<std::atomic<bool>>;

  // Listener slot: setting the flag makes the listener thread end.
  StopFlag take_stop_flag();
  void put_stop_flag(StopFlag flag);
  // Sets and drops the stop flag of the running listener, if any.
  void stop_listener();

  // Key-pair slot: made on first use, reused for the rest of the run.
  // Failures: "noise params", "keygen: <error>".
  Result<std::shared_ptr<const sync::KeyPair>> key_pair();

  // Channel slot.
  std::unique_ptr<sync::SyncChannel> take_channel();
  // Parks a channel (dropping one already there) unless `stopped` is set by
  // then; the check and the store happen under the one channel lock, so a
  // start or cancel that stops the pairing cannot miss it. False if dropped.
  bool put_channel(std::unique_ptr<sync::SyncChannel> channel, const std::atomic<bool>& stopped);

  void set_event_hub(EventHub* hub);
  void publish(const Json& payload);

 private:
  std::mutex listener_mutex_;
  StopFlag stop_;
  std::mutex key_mutex_;
  std::shared_ptr<const sync::KeyPair> key_pair_;
  std::mutex channel_mutex_;
  std::unique_ptr<sync::SyncChannel> channel_;
  std::mutex events_mutex_;
  EventHub* events_ = nullptr;
};

}  // namespace qb
