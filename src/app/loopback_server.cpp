#include "app/loopback_server.hpp"

#include <httplib.h>
#include <openssl/crypto.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "app/call_body.hpp"
#include "app/web_assets.hpp"

namespace qb {

bool secret_matches(const std::string& given, const std::string& expected) {
  if (given.size() != expected.size()) return false;
  return CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

namespace {

// One open event stream: events queue up until the stream thread sends them.
struct EventStream {
  std::mutex mutex;  // guards pending and ended
  std::condition_variable cv;
  std::deque<std::string> pending;
  bool ended = false;  // a newer stream took its place
};

std::string sse_message(const std::string& name, const Json& payload) {
  return "event: " + name + "\ndata: " + payload.dump() + "\n\n";
}

}  // namespace

struct LoopbackServer::Impl {
  CommandRunner& runner;
  EventHub& events;
  Platform& platform;
  std::string secret;
  HttpConnections server;
  int port = -1;
  std::atomic<bool> stopping{false};
  std::mutex streams_mutex;  // guards `streams`; taken before any stream's own mutex
  std::vector<std::weak_ptr<EventStream>> streams;  // oldest first

  // Registers a new stream, ending the oldest ones beyond the cap.
  void add_stream(const std::shared_ptr<EventStream>& stream) {
    std::lock_guard lock(streams_mutex);
    std::erase_if(streams, [](const auto& w) {
      auto s = w.lock();
      if (!s) return true;
      std::lock_guard inner(s->mutex);
      return s->ended;
    });
    streams.push_back(stream);
    for (size_t i = 0; i + kMaxEventStreams < streams.size(); ++i) {
      if (auto s = streams[i].lock()) {
        std::lock_guard inner(s->mutex);
        s->ended = true;
        s->cv.notify_all();
      }
    }
  }

  void wake_streams() {
    std::lock_guard lock(streams_mutex);
    for (auto& w : streams)
      if (auto s = w.lock()) {
        std::lock_guard inner(s->mutex);
        s->cv.notify_all();
      }
  }

  Impl(CommandRunner& r, EventHub& e, Platform& p, std::string s, ConnectionLimits limits)
      : runner(r), events(e), platform(p), secret(std::move(s)), server(limits) {}

  // A refusal comes before the body is read, so the body is still in the
  // socket: the connection must end, or the client's next request on it would
  // be read from the middle of this one's body.
  static void end_connection(httplib::Response& res) { res.set_header("Connection", "close"); }

  static void refuse(httplib::Response& res, const char* why) {
    res.status = 403;
    res.set_content(why, "text/plain; charset=utf-8");
    end_connection(res);
  }

  // Host, Origin and peer checks for every request.
  bool request_allowed(const httplib::Request& req, httplib::Response& res) const {
    if (req.remote_addr != "127.0.0.1") {
      refuse(res, "Forbidden: loopback only.");
      return false;
    }
    const std::string p = std::to_string(port);
    const std::string host = req.get_header_value("Host");
    if (host != "127.0.0.1:" + p && host != "localhost:" + p) {
      refuse(res, "Forbidden: unexpected host.");
      return false;
    }
    if (req.has_header("Origin")) {
      const std::string origin = req.get_header_value("Origin");
      if (origin != "http://127.0.0.1:" + p && origin != "http://localhost:" + p) {
        refuse(res, "Forbidden: unexpected origin.");
        return false;
      }
    }
    return true;
  }

  bool secret_ok(const httplib::Request& req, httplib::Response& res) const {
    if (!secret_matches(req.get_header_value("X-Quillbrook-Secret"), secret)) {
      refuse(res, "Forbidden: missing or wrong secret.");
      return false;
    }
    return true;
  }

  // The HTTP library compresses a reply whenever the client accepts brotli
  // or gzip, at its highest cost: a 2.7 MB document list took ten seconds
  // to compress for a copy that never leaves this machine. Forgetting what
  // the client accepts makes every reply go out as it is. The request is the
  // server's own (non-const) object, handed to the handlers read-only.
  static void send_uncompressed(const httplib::Request& req) {
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
  }

  static void send(httplib::Response& res, WireReply w) {
    res.status = w.status;
    if (!w.bytes) {
      res.body = std::move(w.body);
      res.set_header("Content-Type", w.content_type);
      return;
    }
    // Sent straight from the reply's buffer: no second copy of a document.
    auto bytes = std::move(w.bytes);
    res.set_content_provider(bytes->size(), w.content_type,
                             [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                               constexpr size_t kChunk = 1 << 20;
                               return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset,
                                                 std::min(length, kChunk));
                             });
  }

  void install_routes() {
    server.set_payload_max_length(kMaxCallBodyBytes);
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.status == 413) res.set_content(body_too_large_text(), "text/plain; charset=utf-8");
    });
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      send_uncompressed(req);
      res.set_header("Content-Security-Policy", content_security_policy());
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_header("Cache-Control", "no-store");
      if (!request_allowed(req, res)) return httplib::Server::HandlerResponse::Handled;
      if (req.path.rfind("/api/", 0) == 0 && !secret_ok(req, res)) return httplib::Server::HandlerResponse::Handled;
      return httplib::Server::HandlerResponse::Unhandled;
    });

    server.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) { stream_events(res); });

    server.Post(R"(/api/host/([a-z_]+))", [this](const httplib::Request& req, httplib::Response& res) {
      auto r = platform.host_operation(req.matches[1], req.body.empty() ? "{}" : req.body);
      if (r.ok()) send(res, {200, "application/json", r.value(), nullptr});
      else send(res, {400, "text/plain; charset=utf-8", r.error().message, nullptr});
    });

    // Read into our own buffer so the body can move on to the runner whole,
    // refusing one over the limit from its announced length or as it arrives.
    server.Post(R"(/api/([a-z_]+))", [this](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& read) {
      const WireReply too_large{413, "text/plain; charset=utf-8", body_too_large_text(), nullptr};
      if (req.get_header_value<uint64_t>("Content-Length") > kMaxCallBodyBytes) {
        end_connection(res);
        return send(res, too_large);
      }
      // A request with neither a length nor chunks has no body (HTTP/1.1
      // framing): it is the empty call, not one waiting for bytes to come.
      if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding"))
        return send(res, to_wire(runner.run(req.matches[1], std::string())));
      std::string body;
      bool over = false;
      const bool whole = read([&](const char* data, size_t n) {
        over = body.size() + n > kMaxCallBodyBytes;
        if (!over) body.append(data, n);
        return !over;
      });
      if (over) {
        end_connection(res);
        return send(res, too_large);
      }
      // A body cut short never reaches a command.
      if (!whole) return send(res, {400, "text/plain; charset=utf-8", "request body incomplete", nullptr});
      send(res, to_wire(runner.run(req.matches[1], std::move(body))));
    });

    server.Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
      auto asset = find_web_asset(req.path);
      if (!asset) {
        res.status = 404;
        res.set_content("Not found.", "text/plain; charset=utf-8");
        return;
      }
      res.set_content(std::string(asset->data), std::string(asset->mime).c_str());
    });
  }

  void stream_events(httplib::Response& res) {
    auto stream = std::make_shared<EventStream>();
    add_stream(stream);
    int sink = events.add_sink([stream](const std::string& name, const Json& payload) {
      {
        std::lock_guard lock(stream->mutex);
        stream->pending.push_back(sse_message(name, payload));
      }
      stream->cv.notify_one();
    });
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, stream](size_t, httplib::DataSink& out) {
          std::unique_lock lock(stream->mutex);
          stream->cv.wait_for(lock, std::chrono::seconds(15),
                              [&] { return !stream->pending.empty() || stopping || stream->ended; });
          if (stopping || stream->ended) return false;
          if (stream->pending.empty()) {
            static const std::string keepalive = ": keep-alive\n\n";
            return out.write(keepalive.data(), keepalive.size());
          }
          while (!stream->pending.empty()) {
            std::string msg = std::move(stream->pending.front());
            stream->pending.pop_front();
            if (!out.write(msg.data(), msg.size())) return false;
          }
          return true;
        },
        [this, sink](bool) { events.remove_sink(sink); });
  }
};

LoopbackServer::LoopbackServer(CommandRunner& runner, EventHub& events, Platform& platform, std::string secret_hex,
                               ConnectionLimits limits)
    : impl_(std::make_unique<Impl>(runner, events, platform, std::move(secret_hex), limits)) {
  impl_->install_routes();
}

LoopbackServer::~LoopbackServer() { stop(); }

int LoopbackServer::bind(int port) {
  if (port == 0) impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  else impl_->port = impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
  if (impl_->port > 0) impl_->server.widen_listen_queue();
  return impl_->port;
}

void LoopbackServer::serve() { impl_->server.listen_after_bind(); }

void LoopbackServer::stop() {
  impl_->stopping = true;
  impl_->wake_streams();
  impl_->server.stop();
  impl_->server.stop_connections();
}

}  // namespace qb
