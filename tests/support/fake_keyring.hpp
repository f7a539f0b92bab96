// A keyring in memory whose every answer can be forced: for the states of a
// real keyring that a test cannot easily bring about (locked, refusing).
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/keyring.hpp"

namespace qb::test {

class FakeKeyring final : public Keyring {
 public:
  KeyringStatus load(const std::string& account, SecureBytes& out) override {
    std::lock_guard lock(mutex);
    if (!forced.ok()) return forced;
    auto it = secrets.find(account);
    if (it == secrets.end()) return {KeyringStatus::NotFound, {}};
    out = it->second;
    return {};
  }
  KeyringStatus store(const std::string& account, const SecureBytes& secret) override {
    std::lock_guard lock(mutex);
    if (!forced.ok()) return forced;
    if (!store_refusal.ok()) return store_refusal;
    secrets[account] = secret;
    return {};
  }
  KeyringStatus erase(const std::string& account) override {
    std::lock_guard lock(mutex);
    ++erasures;
    if (!forced.ok()) return forced;
    secrets.erase(account);
    return {};
  }

  std::mutex mutex;
  std::map<std::string, SecureBytes> secrets;
  KeyringStatus forced;         // answered by every call when not Ok
  KeyringStatus store_refusal;  // answered by store when not Ok
  int erasures = 0;
};

}  // namespace qb::test
