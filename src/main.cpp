// Quillbrook's entry point. With a display it opens the window; with --serve
// it serves the same interface and bridge on loopback for a browser.
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_runner.hpp"
#include "app/core_dumps.hpp"
#include "app/dispatcher.hpp"
#include "app/events.hpp"
#include "app/loopback_server.hpp"
#include "app/shutdown.hpp"
#include "backup/auto_backup.hpp"
#include "backup/restore_switch.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "platform/gtk/main_window.hpp"
#include "platform/gtk/single_instance.hpp"
#include "app/paths.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"

namespace {

// The backup taken as the window closes is copied on a background thread;
// the window is already gone, so give the copy time to land before exiting
// rather than leave it half done.
void finish_backup_copies() { qb::wait_for_backup_copies(qb::kBackupCopyWait); }


struct Options {
  bool serve = false;
  int port = 0;
  qb::WindowOptions window;
  std::vector<std::string> files;  // handed over by the desktop ("Open with Quillbrook")
};

bool parse_options(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--serve") {
      o.serve = true;
    } else if (a == "--port") {
      const char* v = next();
      if (!v) return false;
      o.port = std::atoi(v);
    } else if (a == "--self-test-js") {
      const char* v = next();
      if (!v) return false;
      o.window.self_test_js = v;
    } else if (a == "--self-test-screenshot") {
      const char* v = next();
      if (!v) return false;
      o.window.self_test_screenshot = v;
    } else if (a.rfind("-", 0) == 0) {
      return false;
    } else {
      o.files.push_back(a);
    }
  }
  return true;
}

// Files given at start wait in the queue the page takes from once unlocked;
// files handed over while running are also announced, so an open page takes
// them at once.
void queue_files(qb::Services& svc, qb::EventHub& events, const std::vector<std::string>& paths, bool announce) {
  for (const auto& p : paths) svc.open_queue.push(p);
  if (announce && !paths.empty()) events.publish("open://files", qb::Json{{"paths", paths}});
}

// SIGINT and SIGTERM are taken by one thread with sigwait, so no handler runs
// in the middle of a command. Must be called before any thread starts.
sigset_t block_stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

void quit_main_loop() {
  g_idle_add(
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

int run_serve(Options& o, qb::CommandRunner& runner, qb::EventHub& events, qb::GtkPlatform& platform,
              qb::Services& svc, bool gtk_ready, const sigset_t& stop_signals, std::mutex& quit_mutex,
              std::condition_variable& quit_cv, bool& quit_requested) {
  auto secret_bytes = qb::random_vector(32);
  if (!secret_bytes.ok()) {
    std::fprintf(stderr, "error while building Quillbrook: %s\n", secret_bytes.error().message.c_str());
    return 1;
  }
  qb::LoopbackServer server(runner, events, platform, qb::to_hex(secret_bytes.value()));
  int port = server.bind(o.port);
  if (port <= 0) {
    std::fprintf(stderr, "error while building Quillbrook: cannot listen on 127.0.0.1:%d\n", o.port);
    return 1;
  }
  std::thread serving([&] { server.serve(); });
  std::printf("Quillbrook is serving at http://127.0.0.1:%d/#secret=%s\n", port,
              qb::to_hex(secret_bytes.value()).c_str());
  std::fflush(stdout);

  std::thread signals([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    std::lock_guard lock(quit_mutex);
    quit_requested = true;
    quit_cv.notify_all();
  });
  signals.detach();

  if (gtk_ready) {
    std::thread watcher([&] {
      std::unique_lock lock(quit_mutex);
      quit_cv.wait(lock, [&] { return quit_requested; });
      quit_main_loop();
    });
    gtk_main();
    watcher.join();
  } else {
    std::unique_lock lock(quit_mutex);
    quit_cv.wait(lock, [&] { return quit_requested; });
  }
  // Stopping --serve is closing the window: the automatic backup comes first.
  qb::on_main_window_closing(svc);
  server.stop();
  serving.join();
  finish_backup_copies();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any key can exist in memory.
  if (qb::Status s = qb::disable_core_dumps(); !s.ok()) {
    std::fprintf(stderr, "error while building Quillbrook: %s\n", s.error().message.c_str());
    return 1;
  }
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: quillbrook [--serve [--port N]] [FILE...]\n");
    return 2;
  }
  sigset_t stop_signals = block_stop_signals();
  // A second window start hands its files to the running copy and ends
  // before it touches the vault folder. The running copy's callbacks fire
  // from its main loop, by when the services below exist.
  struct {
    qb::Services* svc = nullptr;
    qb::EventHub* events = nullptr;
  } handed_over;
  qb::SingleInstance instance({[&](std::vector<std::string> paths) {
                                 if (handed_over.svc) queue_files(*handed_over.svc, *handed_over.events, paths, true);
                               },
                               [] { qb::present_main_window(); }});
  if (!options.serve) {
    auto config = qb::config_dir();
    if (config.ok() && instance.hand_over_if_running(qb::instance_app_id(config.value()),
                                                     qb::local_paths_from_arguments(options.files)))
      return 0;
  }
  // A restore killed half-way is finished (or its scratch removed) before
  // anything can look at the vault folder.
  (void)qb::recover_interrupted_restore();
  // The window's class names the menu entry, so the desktop shows its icon.
  g_set_prgname(qb::kDesktopAppId);
  bool gtk_ready = gtk_init_check(&argc, &argv);
  if (!options.serve && !gtk_ready) {
    std::fprintf(stderr, "error while building Quillbrook: no display is available (try --serve)\n");
    return 1;
  }

  std::mutex quit_mutex;
  std::condition_variable quit_cv;
  bool quit_requested = false;
  auto request_quit = [&] {
    if (!options.serve) {
      quit_main_loop();
      return;
    }
    std::lock_guard lock(quit_mutex);
    quit_requested = true;
    quit_cv.notify_all();
  };

  qb::SteadyClock clock;
  qb::GtkPlatform platform(gtk_ready, request_quit);
  // The event hub outlives the services that publish to it.
  qb::EventHub events;
  qb::Services services(clock, platform);
  services.sync.set_event_hub(&events);
  qb::Dispatcher dispatcher(services);
  qb::register_all_commands(dispatcher);
  qb::CommandRunner runner(dispatcher);

  const std::vector<std::string> files = qb::local_paths_from_arguments(options.files);
  if (options.serve) {
    queue_files(services, events, files, false);
    return run_serve(options, runner, events, platform, services, gtk_ready, stop_signals, quit_mutex, quit_cv,
                     quit_requested);
  }

  handed_over.svc = &services;
  handed_over.events = &events;
  queue_files(services, events, files, false);

  std::thread([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    quit_main_loop();
  }).detach();
  const int status = qb::run_main_window(runner, events, platform, services, options.window);
  handed_over.svc = nullptr;
  finish_backup_copies();
  return status;
}
