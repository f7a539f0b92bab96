// The phone-sync commands. Their failures are plain texts, handed to the
// interface as they are (not AppError objects). None takes the vault guard
// from the dispatcher: start and cancel never touch the vault, and confirm
// takes AppState's lock itself, after the channel slot's lock is released,
// only for the steps of the exchange that read or write the vault. Confirm
// runs on a worker thread, so the serial UI queue never waits on a phone.
#include "app/registrations.hpp"
#include "sync/sync_error.hpp"
#include "sync/exchange.hpp"
#include "sync/listener.hpp"
#include "sync/offer.hpp"
#include "sync/phone_state.hpp"

namespace qb {
namespace {

Reply plain_error(const AppError& e) { return Rejection{e.message}; }

Reply start(CommandContext& c) {
  auto slots = c.svc.sync.slots();
  slots->stop_listener();
  slots->take_channel();  // a waiting phone from the previous offer is let go

  auto key = slots->key_pair();
  if (!key.ok()) return plain_error(key.error());
  auto listener = sync::open_listener();
  if (!listener.ok()) return plain_error(listener.error());
  const std::string host = sync::local_host_address();
  const std::uint16_t port = listener->port;
  auto svg = sync::qr_svg(sync::offer_json(host, port, (*key)->public_key));
  if (!svg.ok()) return plain_error(svg.error());

  auto stop = std::make_shared<std::atomic<bool>>(false);
  slots->put_stop_flag(stop);
  sync::start_listener_thread(std::move(listener->socket), std::move(stop), std::move(key).value(), slots);
  return Json{{"qrSvg", std::move(svg).value()}, {"host", host}, {"port", port}};
}

// The vault as one exchange sees it: copies of the folder and file key taken
// at the start, and short holds that fail once the vault was locked or its
// files replaced since.
struct ExchangeVault {
  AppState& state;
  std::uint64_t generation = 0;
  std::filesystem::path data_dir;
  SecureBytes file_key;

  Result<sync::VaultHold> hold() {
    std::unique_lock lock(state.mutex);
    if (!state.unlocked() || state.vault_generation != generation || state.vault_dir != data_dir ||
        !(state.file_key == file_key))
      return sync::fail("The vault was locked during the sync.");
    return sync::VaultHold{std::move(lock), &*state.connection};
  }
};

Reply confirm(CommandContext& c) {
  std::unique_ptr<sync::SyncChannel> channel = c.svc.sync.slots()->take_channel();
  if (!channel) return Rejection{"No phone is connected."};
  ExchangeVault ev{c.svc.state, 0, {}, {}};
  {
    std::lock_guard lock(ev.state.mutex);
    if (!ev.state.unlocked() || !ev.state.vault_dir) return Rejection{"Unlock your vault first."};
    ev.generation = ev.state.vault_generation;
    ev.data_dir = *ev.state.vault_dir;
    ev.file_key = ev.state.file_key;
  }
  const sync::VaultAccess vault{[&ev] { return ev.hold(); }, ev.data_dir, ev.file_key};
  channel->deadline = std::chrono::steady_clock::now() + sync::kExchangeLimit;
  auto merged = sync::run_exchange(vault, *channel);
  if (!merged.ok()) return plain_error(merged.error());
  return Json{{"inserted", merged->inserted}, {"updated", merged->updated}, {"deleted", merged->deleted}};
}

Reply cancel(CommandContext& c) {
  auto slots = c.svc.sync.slots();
  slots->stop_listener();
  slots->take_channel();
  return Json(nullptr);
}

}  // namespace

void register_sync_commands(Dispatcher& d) {
  d.add("sync_phone_start", start);
  d.add("sync_phone_confirm", confirm);
  d.add("sync_phone_cancel", cancel);
}

}  // namespace qb
