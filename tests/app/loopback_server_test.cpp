// The --serve transport: who may call, and how replies travel.
#include <httplib.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/call_body.hpp"

#include "app/command_runner.hpp"
#include "app/events.hpp"
#include "app/loopback_server.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {

const std::string kSecret(64, 'a');

// A raw connection, for requests no well-behaved client would send.
class RawConnection {
 public:
  // Connection failure is recorded rather than thrown; tests that depend on the connection assert
  // connected() before sending.
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  // The object owns its descriptor and closes it on destruction, so a copy would close the same
  // descriptor twice.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool connected() const { return connected_; }
  // MSG_NOSIGNAL turns a write to a connection the server has closed into a failed send; without
  // it SIGPIPE could end the test process. A partial write also counts as failure.
  bool send(const std::string& text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }
  // True when the server closes the connection within `ms` (data is dropped).
  bool closed_within(int ms) {
    char buf[4096];
    pollfd p{fd_, POLLIN, 0};
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      // Polling in steps of 50 ms lets the loop check its deadline even when the server sends
      // nothing.
      if (::poll(&p, 1, 50) != 1) continue;
      // Zero is an orderly close and a negative result an error such as a reset; both count as
      // closed.
      if (::recv(fd_, buf, sizeof buf, 0) <= 0) return true;
    }
    return false;
  }
  // Everything the server sends until it closes or `ms` pass without data.
  std::string receive(int ms) {
    std::string out;
    char buf[4096];
    pollfd p{fd_, POLLIN, 0};
    // The time limit is for silence and starts again with each chunk. With ms at 100, three chunks
    // arriving 90 ms apart are all collected, although together they take longer than 100 ms.
    while (::poll(&p, 1, ms) == 1) {
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, size_t(n));
    }
    return out;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// Runs a real server on its own thread for each test. Both the httplib client and raw connections
// reach it over the loopback interface.
class LoopbackServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so test runs do not collide. Binding happens before
    // the thread starts because the client and the expected Host and Origin values need the port.
    port = server.bind(0);
    ASSERT_GT(port, 0);
    // serve() occupies its thread until stop() is called, hence the separate thread.
    serving = std::thread([this] { server.serve(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_read_timeout(5, 0);
    // Tries up to 200 times with 10 ms pauses, so a test does not begin before the server answers.
    for (int i = 0; i < 200 && !client->Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  void TearDown() override {
    // The stop must come before the join, which would otherwise wait for a serve() that does not
    // return.
    server.stop();
    serving.join();
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  httplib::Result post(const std::string& path, const std::string& body, httplib::Headers headers) {
    return client->Post(path.c_str(), headers, body, "application/json");
  }

  // Declaration order matters from here on: members are built top to bottom and destroyed in
  // reverse, so the server comes after the dispatcher's app, the runner and the event hub it is
  // given.
  test::TestApp app;
  CommandRunner runner{app.dispatcher};
  EventHub events;
  // Short deadlines, so the tests see slow callers cut off.
  LoopbackServer server{runner, events, app.platform, kSecret,
                        ConnectionLimits{.request_read = std::chrono::milliseconds(1500),
                                         .idle = std::chrono::milliseconds(1500)}};
  int port = 0;
  std::thread serving;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(LoopbackServerTest, RefusesCallsWithoutTheRightSecretHostOrOrigin) {
  struct Case {
    const char* name;
    httplib::Headers headers;
  };
  const std::string p = std::to_string(port);
  const Case cases[] = {
      {"no secret", {}},
      {"wrong secret", {{"X-Quillbrook-Secret", std::string(64, 'b')}}},
      {"short secret", {{"X-Quillbrook-Secret", "aaaa"}}},
      {"foreign host", {{"X-Quillbrook-Secret", kSecret}, {"Host", "evil.example:" + p}}},
      {"other port", {{"X-Quillbrook-Secret", kSecret}, {"Host", "127.0.0.1:1"}}},
      {"foreign origin", {{"X-Quillbrook-Secret", kSecret}, {"Origin", "http://evil.example"}}},
  };
  for (const auto& c : cases) {
    auto res = post("/api/app_status", "", c.headers);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, 403) << c.name;
    EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/plain", 0), 0u) << c.name;
    // A refusal must not reveal the secret it was checking for.
    EXPECT_EQ(res->body.find(kSecret), std::string::npos) << c.name;
  }
  // The page needs no secret, yet it is still refused under a foreign host name.
  auto page = client->Get("/", {{"Host", "evil.example:" + p}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 403);
}

TEST_F(LoopbackServerTest, AnswersResultsErrorsAndRejections) {
  const std::string p = std::to_string(port);
  httplib::Headers ok{{"X-Quillbrook-Secret", kSecret}, {"Origin", "http://127.0.0.1:" + p}};

  auto status = post("/api/app_status", "", ok);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 200);
  EXPECT_EQ(status->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(status->body, R"({"initialized":false,"unlocked":false,"dataDir":null})");

  // This call uses localhost as the host and sends no Origin, and still gets through to the
  // command: both loopback names are accepted, and an absent Origin is not a refusal.
  auto error = post("/api/get_settings", "{}", {{"X-Quillbrook-Secret", kSecret}, {"Host", "localhost:" + p}});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status, 400);
  EXPECT_EQ(error->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(error->body, R"({"kind":"locked","message":"The vault is locked."})");

  // Command errors and rejections share status 400. The content type tells them apart: JSON for an
  // AppError, plain text for a call that failed before its command ran.
  auto rejected = post("/api/unlock", R"({"password": 5})", ok);
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->status, 400);
  EXPECT_EQ(rejected->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  EXPECT_EQ(rejected->body, "invalid args `password` for command `unlock`: invalid type: integer `5`, expected a string");

  auto unknown = post("/api/no_such_thing", "{}", ok);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 400);
  EXPECT_EQ(unknown->body, "unknown command `no_such_thing`");
}

// A call without a body is the empty call however the client frames it:
// no Content-Length at all, a zero one, or an empty chunked body.
TEST_F(LoopbackServerTest, ABodylessCallIsTheEmptyCall) {
  // The head stops without a line ending because each framing below begins with its own, either
  // finishing the headers or adding one more.
  const std::string head = "POST /api/app_status HTTP/1.1\r\nHost: " + host() + "\r\nX-Quillbrook-Secret: " + kSecret;
  for (const std::string& framing :
       {std::string("\r\n\r\n"), std::string("\r\nContent-Length: 0\r\n\r\n"),
        std::string("\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")}) {
    SCOPED_TRACE(framing);
    RawConnection raw(port);
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send(head + framing));
    // The connection may stay open after the reply, so this can return only after a second of
    // silence.
    const std::string reply = raw.receive(1000);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find(R"({"initialized":false,"unlocked":false,"dataDir":null})"), std::string::npos) << reply;
  }
}

TEST_F(LoopbackServerTest, ServesTheInterfaceWithItsPolicy) {
  // Sent without the secret, as a browser would first load the page.
  auto page = client->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("id=\"root\""), std::string::npos);
  EXPECT_NE(page->body.find("id=\"print-root\""), std::string::npos);
  std::string csp = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(csp.find("script-src 'self';"), std::string::npos);
  // The same policy is repeated in the page itself.
  EXPECT_NE(page->body.find(csp), std::string::npos);
  EXPECT_EQ(client->Get("/../etc/passwd")->status, 404);
}

// A browser asks for brotli and gzip on every request; compressing at run
// time cost seconds a reply on this machine, for bytes that never leave it.
TEST_F(LoopbackServerTest, RepliesGoOutUncompressedWhateverTheClientAccepts) {
  httplib::Client raw("127.0.0.1", port);
  // The client must not undo any encoding itself, so that the body checks below see the bytes as
  // they were sent.
  raw.set_decompress(false);
  const httplib::Headers accepts{{"Accept-Encoding", "gzip, deflate, br"}, {"X-Quillbrook-Secret", kSecret}};
  auto call = raw.Post("/api/app_status", accepts, std::string(), "application/json");
  ASSERT_TRUE(call);
  EXPECT_FALSE(call->has_header("Content-Encoding"));
  EXPECT_EQ(call->body, R"({"initialized":false,"unlocked":false,"dataDir":null})");
  auto page = raw.Get("/", accepts);
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->has_header("Content-Encoding"));
  EXPECT_NE(page->body.find("id=\"root\""), std::string::npos);
}

TEST_F(LoopbackServerTest, StreamsEvents) {
  // The streaming request blocks until its callback ends it, so it gets its own client and thread
  // while this thread publishes.
  httplib::Client stream_client("127.0.0.1", port);
  std::string received;
  std::thread reader([&] {
    stream_client.Get("/api/events", {{"X-Quillbrook-Secret", kSecret}}, [&](const char* data, size_t len) {
      received.append(data, len);
      // Returning false makes the client abandon the request, which is what lets the reader thread
      // finish and be joined.
      return received.find("\n\n") == std::string::npos;  // stop after the first message
    });
  });
  // The event is published repeatedly because the stream may not be listening yet when the first
  // one goes out.
  for (int i = 0; i < 200 && received.empty(); ++i) {
    events.publish("open://files", Json{{"paths", Json::array({"/tmp/a.pdf"})}});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  reader.join();
  // More than one copy may have arrived, so only the text up to the first blank line is compared.
  EXPECT_EQ(received.substr(0, received.find("\n\n") + 2), "event: open://files\ndata: {\"paths\":[\"/tmp/a.pdf\"]}\n\n");
}

TEST_F(LoopbackServerTest, RefusesDeepAndOversizedBodiesAndKeepsServing) {
  httplib::Headers ok{{"X-Quillbrook-Secret", kSecret}};
  // About 400 KB of nesting: once enough to overflow the stack.
  auto deep = post("/api/app_status", std::string(200000, '[') + std::string(200000, ']'), ok);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->status, 400);
  EXPECT_EQ(deep->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  EXPECT_EQ(deep->body, "invalid JSON arguments: nested deeper than 256 levels");

  // An oversized body is refused from its announced length, unread.
  RawConnection raw(port);
  ASSERT_TRUE(raw.connected());
  // Announces one byte more than the limit but sends only the start of the body, then waits. A
  // server that tried to read it all first could not answer 413 here.
  ASSERT_TRUE(raw.send("POST /api/ocr_page HTTP/1.1\r\nHost: " + host() + "\r\nX-Quillbrook-Secret: " + kSecret +
                       "\r\nContent-Length: " + std::to_string(kMaxCallBodyBytes + 1) + "\r\n\r\n{\"image\":["));
  const std::string reply = raw.receive(2000);
  EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply;
  EXPECT_NE(reply.find(body_too_large_text()), std::string::npos) << reply;

  // An ordinary call after both refusals shows that neither one brought the server down.
  auto status = post("/api/app_status", "", ok);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 200);
}

// Holds 12 event streams and 20 unfinished requests open at once, then checks that a normal
// command is still answered promptly and that the excess connections are ended by the right rule.
TEST_F(LoopbackServerTest, OpenStreamsAndSlowCallersDoNotStarveCommands) {
  const std::string events_request =
      "GET /api/events HTTP/1.1\r\nHost: " + host() + "\r\nX-Quillbrook-Secret: " + kSecret + "\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> streams, slow;
  for (int i = 0; i < 12; ++i) {
    streams.push_back(std::make_unique<RawConnection>(port));
    ASSERT_TRUE(streams.back()->send(events_request));
    // Waiting for each stream's reply before opening the next fixes their age order, so front() is
    // the oldest and back() the newest. The stream stays open, so receive() returns after 100 ms
    // of silence.
    ASSERT_EQ(streams.back()->receive(100).rfind("HTTP/1.1 200", 0), 0u) << "stream " << i;
  }
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port));
    // The request breaks off inside a header name, so the server cannot yet know what is being
    // asked.
    ASSERT_TRUE(slow.back()->send("POST /api/app_status HTTP/1.1\r\nHo"));
  }
  // The slow callers go on sending their headers, a byte at a time.
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    while (trickling) {
      // Every byte lengthens the same unfinished header line. At 100 ms apart they stay well
      // inside the 1500 ms idle limit, so only a deadline on the whole request can end these
      // connections.
      for (auto& c : slow) c->send("s");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  const auto start = std::chrono::steady_clock::now();
  auto status = post("/api/app_status", "", {{"X-Quillbrook-Secret", kSecret}});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 200);
  EXPECT_LT(elapsed, std::chrono::seconds(1));  // a liveness bound, not a benchmark

  // The newest streams stay; the oldest were ended to make room.
  EXPECT_TRUE(streams.front()->closed_within(1000));
  EXPECT_FALSE(streams.back()->closed_within(300));
  // A request that does not arrive whole in time is cut off.
  for (auto& c : slow) EXPECT_TRUE(c->closed_within(3000));
  // The flag has to be cleared before the join, since the thread loops until it sees the change.
  trickling = false;
  trickle.join();
}

TEST_F(LoopbackServerTest, IdleConnectionsAreClosed) {
  RawConnection idle(port);
  ASSERT_TRUE(idle.connected());
  // Nothing is ever sent on this connection. The wait is twice the 1500 ms idle limit, which
  // leaves room for a slow machine.
  EXPECT_TRUE(idle.closed_within(3000));
}

TEST(SecretMatch, ComparesWholeValues) {
  EXPECT_TRUE(secret_matches(kSecret, kSecret));
  EXPECT_FALSE(secret_matches("", kSecret));
  // Beginning with the whole secret is not enough; a longer value must fail.
  EXPECT_FALSE(secret_matches(kSecret + "a", kSecret));
  // Same length, with only the last of 64 characters different, so a comparison that stopped early
  // would wrongly accept it.
  EXPECT_FALSE(secret_matches(std::string(63, 'a') + "b", kSecret));
}

}  // namespace
}  // namespace qb
