/*
 * Guards the shared state of a phone pairing: a listener's stop flag, the key pair, the parked
 * channel and the event hub. Ownership moves by swapping values out under a lock, so a taken flag
 * or channel belongs to one caller. Teardown sets the stop flag before it empties the channel
 * slot.
 */
#include "sync/phone_state.hpp"

#include "app/events.hpp"
#include "sync/noise_handshake.hpp"
#include "sync/sync_error.hpp"

namespace qb {

SyncPhoneState::SyncPhoneState() : slots_(std::make_shared<Slots>()) {}

SyncPhoneState::~SyncPhoneState() {
  // With the flag set first, a put_channel given that flag drops its channel instead of parking it
  // after take_channel has run.
  slots_->stop_listener();
  slots_->take_channel();
  slots_->set_event_hub(nullptr);
}

void SyncPhoneState::set_event_hub(EventHub* hub) { slots_->set_event_hub(hub); }

SyncPhoneState::Slots::StopFlag SyncPhoneState::Slots::take_stop_flag() {
  std::lock_guard lock(listener_mutex_);
  return std::exchange(stop_, nullptr);
}

void SyncPhoneState::Slots::put_stop_flag(StopFlag flag) {
  std::lock_guard lock(listener_mutex_);
  stop_ = std::move(flag);
}

void SyncPhoneState::Slots::stop_listener() {
  if (StopFlag flag = take_stop_flag()) flag->store(true);
}

Result<std::shared_ptr<const sync::KeyPair>> SyncPhoneState::Slots::key_pair() {
  // The lock spans generation, so two first callers get the same pair; a failure is not stored and
  // the next call tries again.
  std::lock_guard lock(key_mutex_);
  if (key_pair_) return key_pair_;
  if (!sync::parse_protocol_name(sync::kProtocolName).ok()) return sync::fail("noise params");
  auto made = sync::generate_key_pair();
  if (!made.ok()) return sync::fail("keygen:", made.error().message);
  key_pair_ = std::make_shared<const sync::KeyPair>(std::move(made).value());
  return key_pair_;
}

std::unique_ptr<sync::SyncChannel> SyncPhoneState::Slots::take_channel() {
  std::lock_guard lock(channel_mutex_);
  return std::exchange(channel_, nullptr);
}

bool SyncPhoneState::Slots::put_channel(std::unique_ptr<sync::SyncChannel> channel, const std::atomic<bool>& stopped) {
  std::unique_ptr<sync::SyncChannel> dropped;  // closes its socket after the lock is released
  bool parked = false;
  {
    std::lock_guard lock(channel_mutex_);
    if (stopped.load()) {
      dropped = std::move(channel);
    } else {
      dropped = std::exchange(channel_, std::move(channel));
      parked = true;
    }
  }
  return parked;
}

void SyncPhoneState::Slots::set_event_hub(EventHub* hub) {
  std::lock_guard lock(events_mutex_);
  events_ = hub;
}

void SyncPhoneState::Slots::publish(const Json& payload) {
  // Holding the lock during the call makes set_event_hub(nullptr) wait for a publish in progress.
  std::lock_guard lock(events_mutex_);
  if (events_) events_->publish("sync-phone", payload);
}

}  // namespace qb
