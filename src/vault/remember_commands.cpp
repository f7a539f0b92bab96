// Commands of the remembered sign-in: remember_status, set_remember_signin,
// unlock_remembered (worker), and the biometric marker commands, which on
// Linux only keep remember.touchid: no biometric confirmation is offered here
// (biometry_available, answering null, sits with the desktop commands).
#include "app/paths.hpp"
#include "app/registrations.hpp"
#include "platform/keyring.hpp"
#include "vault/lifecycle.hpp"
#include "vault/remember_signin.hpp"
#include "vault/secret_arg.hpp"
#include "vault/throttle.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

Result<Json> remember_status() {
  QB_ASSIGN(fs::path config, config_dir());
  return Json(remembered_signin_on(config));
}

Result<Json> get_remember_touchid() {
  QB_ASSIGN(fs::path config, config_dir());
  std::error_code ec;
  return Json(remembered_signin_on(config) && fs::exists(config / kRememberTouchIdFile, ec));
}

// Checks the password exactly as unlock does (throttle and failure counting
// included) without installing anything, then saves it.
Status set_remember_signin(Services& svc, const SecureBytes& password, bool enabled) {
  QB_ASSIGN(fs::path config, config_dir());
  if (!enabled) {
    forget_remembered_signin(svc.platform.keyring(), config);
    return {};
  }
  {
    QB_ASSIGN(OpenedVault proven, verify_and_open(svc, config, password));
    std::lock_guard lock(svc.state.mutex);
    reset_throttle(svc.state);
  }  // the second connection closes and its key zeroes here, before anything is saved
  return save_remembered_signin(svc.platform.keyring(), config, password);
}

Status unlock_remembered(Services& svc) {
  QB_ASSIGN(fs::path config, config_dir());
  QB_ASSIGN(SecureBytes password, read_remembered_password(svc.platform.keyring(), config));
  QB_ASSIGN(OpenedVault opened, verify_and_open(svc, config, password));
  return finish_unlock(svc, std::move(opened));
}  // `password` zeroes itself on every path out

Status set_remember_touchid(bool on) {
  QB_ASSIGN(fs::path config, config_dir());
  std::error_code ec;
  if (!on) {
    fs::remove(config / kRememberTouchIdFile, ec);
    if (ec) return AppError::io(ec.message());
    return {};
  }
  if (!remembered_signin_on(config)) return AppError::validation("Turn on skip sign-in first.");
  fs::create_directories(config, ec);
  if (ec) return AppError::io(ec.message());
  return write_file_atomic(config / kRememberTouchIdFile, "");
}

}  // namespace

void register_remember_commands(Dispatcher& d) {
  d.add("remember_status", [](CommandContext&) { return to_reply(remember_status()); });
  d.add("set_remember_signin", [](CommandContext& c) {
    return to_reply(set_remember_signin(c.svc, secret_arg(c.args, "password"), c.args.boolean("enabled")));
  });
  d.add("unlock_remembered", [](CommandContext& c) { return to_reply(unlock_remembered(c.svc)); });
  d.add("get_remember_touchid", [](CommandContext&) { return to_reply(get_remember_touchid()); });
  d.add("set_remember_touchid", [](CommandContext& c) { return to_reply(set_remember_touchid(c.args.boolean("on"))); });
}

}  // namespace qb
