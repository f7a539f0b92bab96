// Test support: a whole back end (services, dispatcher with every command)
// over temporary XDG folders, a fake clock and a platform double. Commands
// are called through the same table the bridge uses.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dispatcher.hpp"
#include "support/temp_dir.hpp"

namespace qb::test {

class FakeClock final : public Clock {
 public:
  time_point now() const override { return now_; }
  void advance(std::chrono::milliseconds ms) { now_ += ms; }

 private:
  time_point now_ = std::chrono::steady_clock::time_point(std::chrono::hours(1000));
};

class TestPlatform final : public Platform {
 public:
  Status spawn_detached(const std::vector<std::string>& argv) override;
  void request_quit() override { ++quit_requests; }
  // Records the request; writes `print_output` to the destination unless
  // `print_failure` is set, in which case nothing is written.
  std::optional<PrintFailure> print_pdf(const std::string& html, const std::filesystem::path& dest, double width,
                                        double height) override;
  Result<std::string> host_operation(const std::string&, const std::string&) override { return std::string("null"); }
  Keyring& keyring() override { return keyring_double ? *keyring_double : Platform::keyring(); }
  OcrEngine& ocr_engine() override { return ocr_double ? *ocr_double : Platform::ocr_engine(); }
  Result<bool> clear_web_view_data() override {
    ++web_data_clears;
    return web_view_open;
  }

  std::vector<std::vector<std::string>> spawned;
  std::string spawn_failure;  // when set, spawning fails with this text
  int quit_requests = 0;
  Keyring* keyring_double = nullptr;  // stands in for the system keyring when set
  OcrEngine* ocr_double = nullptr;    // stands in for the system OCR engine when set
  bool web_view_open = false;         // what clear_web_view_data answers
  int web_data_clears = 0;

  struct PrintCall {
    std::string html;
    std::filesystem::path dest;
    double width, height;
  };
  std::vector<PrintCall> prints;
  std::optional<PrintFailure> print_failure;
  std::string print_output = "%PDF-1.5 test\n";
};

class TestApp {
 public:
  // Points HOME and the XDG folders at a fresh temporary folder.
  TestApp();
  ~TestApp();

  Reply call(std::string_view name, const Json& args = Json::object());
  // Expects success and returns the result (a failure is reported with its text).
  Json ok(std::string_view name, const Json& args = Json::object());
  // Expects an AppError.
  AppError err(std::string_view name, const Json& args = Json::object());
  // Expects a plain-text bridge rejection.
  std::string rejection(std::string_view name, const Json& args = Json::object());

  // Opens a scratch vault directly (random keys, no password derivation) in
  // <home>/vault, bootstrapped and migrated: fast set-up for record tests.
  void open_scratch_vault();
  Db& db() { return *svc.state.connection; }

  std::filesystem::path home() const { return home_.path(); }
  std::filesystem::path config_dir() const { return home_.path() / "config" / "app.corvane.desktop"; }
  std::filesystem::path data_dir() const { return home_.path() / "data" / "app.corvane.desktop"; }

  FakeClock clock;
  TestPlatform platform;
  Services svc{clock, platform};
  Dispatcher dispatcher{svc};

 private:
  TempDir home_;
};

std::string describe(const Reply& r);

}  // namespace qb::test
