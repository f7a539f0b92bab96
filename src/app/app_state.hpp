// The three state objects every command reaches, each behind its own lock.
// No command holds two of these locks at once.
//
// AppState: the open vault. `connection` is present exactly while the vault is
// unlocked. Guarded by AppState::mutex; every field is read and written only
// with it held.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/clock.hpp"
#include "crypto/secure_bytes.hpp"
#include "store/db.hpp"

namespace qb {

struct RatesPack;  // the compensation table in force, defined with the benefits code

struct AppState {
  std::mutex mutex;
  std::optional<Db> connection;
  SecureBytes file_key;  // empty when locked; zeroes itself when cleared
  std::optional<std::filesystem::path> vault_dir;
  std::uint32_t failed_attempts = 0;
  std::optional<Clock::time_point> not_before;
  std::shared_ptr<const RatesPack> rates_pack;
  // Bumped, under `mutex`, whenever the vault's files are replaced, erased or
  // re-keyed. An unlock that read it before deriving its key installs what it
  // opened only if it is unchanged: otherwise its connection points at a file
  // that is gone or at a key that no longer fits.
  std::uint64_t vault_generation = 0;

  bool unlocked() const { return connection.has_value(); }
  // Drops the connection, the file key and the rate pack; keeps the vault
  // folder and the throttle. Caller holds `mutex`.
  void drop_vault();
};

// Files handed to the program by the desktop, waiting for the interface.
class OpenQueue {
 public:
  void push(std::string path);
  std::vector<std::string> take_all();

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

class EventHub;

// Phone sync: the running listener's stop flag, the per-run key pair and the
// channel waiting for confirmation, each in its own separately locked slot
// (sync/phone_state.hpp). The slots are shared with the listener thread,
// which may outlive a pairing; dropping this state stops the listener and
// cuts it off from the event hub.
class SyncPhoneState {
 public:
  struct Slots;
  SyncPhoneState();
  ~SyncPhoneState();
  SyncPhoneState(const SyncPhoneState&) = delete;
  SyncPhoneState& operator=(const SyncPhoneState&) = delete;

  // Where "sync-phone" events go; null stops them. Set once at start-up.
  void set_event_hub(EventHub* hub);
  const std::shared_ptr<Slots>& slots() const { return slots_; }

 private:
  std::shared_ptr<Slots> slots_;
};

}  // namespace qb
