// The Secret Service keyring through libsecret. Kept apart from the GTK code
// so the back end and its tests can use it without a window.
//
// Every call opens its own connection to the service: the keyring daemon may
// start, stop or restart while the program runs, and a cached proxy would go
// on answering for a service that is gone. Searches never ask the service to
// unlock anything, so no password prompt can appear under a command that is
// waiting for an answer (or under a test with nobody at the screen).
#include <libsecret/secret.h>

#include <mutex>

#include "platform/keyring.hpp"
#include "platform/platform.hpp"

namespace qb {

namespace {

const SecretSchema kSchema = {
    "app.corvane.desktop.RememberedSignIn",
    SECRET_SCHEMA_NONE,
    {{"config", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

constexpr const char* kLabel = "Quillbrook saved sign-in";

struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() { g_clear_error(&error); }
  std::string text() const { return error && error->message ? error->message : "unknown error"; }
};

KeyringStatus classify(const ErrorHolder& e) {
  if (g_error_matches(e.error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) return {KeyringStatus::Locked, e.text()};
  if (e.error && (e.error->domain == G_DBUS_ERROR || e.error->domain == G_IO_ERROR))
    return {KeyringStatus::Unavailable, e.text()};
  return {KeyringStatus::Failed, e.text()};
}

class SecretServiceKeyring final : public Keyring {
 public:

  KeyringStatus load(const std::string& account, SecureBytes& out) override {
    std::lock_guard lock(mutex_);
    SecretService* service = nullptr;
    if (auto st = open(service); !st.ok()) return st;
    GHashTable* attrs = secret_attributes_build(&kSchema, "config", account.c_str(), nullptr);
    ErrorHolder e;
    GList* items = secret_service_search_sync(service, &kSchema, attrs,
                                              SECRET_SEARCH_LOAD_SECRETS, nullptr, &e.error);
    g_hash_table_unref(attrs);
    KeyringStatus result{KeyringStatus::NotFound, {}};
    if (e.error) {
      result = classify(e);
    } else if (items) {
      auto* item = static_cast<SecretItem*>(items->data);
      SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
      if (!value) {
        result = {KeyringStatus::Locked, "the saved item is locked"};
      } else {
        gsize len = 0;
        const gchar* data = secret_value_get(value, &len);
        out = SecureBytes(reinterpret_cast<const std::uint8_t*>(data), len);
        secret_value_unref(value);
        result = {};
      }
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(service);
    return result;
  }

  KeyringStatus store(const std::string& account, const SecureBytes& secret) override {
    std::lock_guard lock(mutex_);
    SecretService* service = nullptr;
    if (auto st = open(service); !st.ok()) return st;
    KeyringStatus result = writable_default(service);
    if (result.ok()) {
      GHashTable* attrs = secret_attributes_build(&kSchema, "config", account.c_str(), nullptr);
      SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                                            static_cast<gssize>(secret.size()), "application/octet-stream");
      ErrorHolder e;
      if (!secret_service_store_sync(service, &kSchema, attrs, SECRET_COLLECTION_DEFAULT, kLabel, value, nullptr,
                                     &e.error))
        result = classify(e);
      secret_value_unref(value);
      g_hash_table_unref(attrs);
    }
    g_object_unref(service);
    return result;
  }

  KeyringStatus erase(const std::string& account) override {
    std::lock_guard lock(mutex_);
    SecretService* service = nullptr;
    if (auto st = open(service); !st.ok()) return st;
    GHashTable* attrs = secret_attributes_build(&kSchema, "config", account.c_str(), nullptr);
    ErrorHolder e;
    secret_service_clear_sync(service, &kSchema, attrs, nullptr, &e.error);  // FALSE without error: nothing matched
    g_hash_table_unref(attrs);
    g_object_unref(service);
    return e.error ? classify(e) : KeyringStatus{};
  }

 private:
  KeyringStatus open(SecretService*& service) {
    ErrorHolder e;
    service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &e.error);
    if (!service) return {KeyringStatus::Unavailable, e.text()};
    return {};
  }

  // Storing into a locked collection would make the service prompt; say so
  // instead and let the user unlock the keyring the usual way.
  static KeyringStatus writable_default(SecretService* service) {
    ErrorHolder e;
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, nullptr, &e.error);
    if (e.error) return classify(e);
    if (!collection) return {KeyringStatus::Failed, "the keyring has no default collection"};
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    if (locked) return {KeyringStatus::Locked, "the default collection is locked"};
    return {};
  }

  std::mutex mutex_;
};

}  // namespace

Keyring& system_keyring() {
  static SecretServiceKeyring keyring;
  return keyring;
}

Keyring& Platform::keyring() { return system_keyring(); }

}  // namespace qb
