// The libcurl client against a loopback server the test starts: what comes back for text, images
// and posts over http and https, which addresses, certificates, redirects and bodies are refused,
// that stalls end, that answers arrive only on the main loop, and that the client goes cleanly
// with requests in flight.

#include "engine/platform/curl_web_client.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/bitmap.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace tf::platform {
namespace {

using namespace std::chrono_literals;
using test::LoopbackRoute;
using test::LoopbackServer;

// Both the cap given to the client and the yardstick for test bodies: 65536 bytes must pass, 65537
// must not.
constexpr size_t kBodyCap = 64 * 1024;

// Certificates are made once for the whole suite, while servers, routes and the temporary folder
// are fresh for each test. A test may therefore add routes and count received requests without
// seeing another test's traffic.
class CurlWebClientTest : public ::testing::Test {
 protected:
  // Runs once before the first test. libcurl reads the proxy variables from the environment, so
  // they have to be gone before a client makes its first transfer.
  static void SetUpTestSuite() {
    // The loopback servers are reached directly, whatever proxy the machine names.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
      ::unsetenv(name);
    trusted_ = new test::TestCertificate(test::MakeSelfSignedCertificate("Tidefang trusted test"));
    untrusted_ = new test::TestCertificate(test::MakeSelfSignedCertificate("Tidefang untrusted test"));
    // Goes into the CA file like the trusted one, but it is issued for elsewhere.test, so a
    // connection to the loopback server can fail only on the host name.
    otherHost_ = new test::TestCertificate(test::MakeSelfSignedCertificate("Tidefang elsewhere", "DNS:elsewhere.test"));
  }
  // Runs after the last test, when no fixture is left whose servers were built from these
  // certificates.
  static void TearDownTestSuite() {
    delete trusted_;
    delete untrusted_;
    delete otherHost_;
  }

  // A failed ASSERT in here makes googletest skip the test body, so the tests can rely on three
  // running servers and a written CA file.
  void SetUp() override {
    ASSERT_FALSE(trusted_->certificatePem.empty());
    ASSERT_FALSE(untrusted_->certificatePem.empty());
    ASSERT_FALSE(otherHost_->certificatePem.empty());
    // PEM certificates can simply be joined into one file. The untrusted certificate is left out
    // on purpose, which is what makes stranger_ unacceptable to the client.
    test::WriteFileBytes(dir_ / "trusted.pem", trusted_->certificatePem + otherHost_->certificatePem);
    http_ = std::make_unique<LoopbackServer>();
    https_ = std::make_unique<LoopbackServer>(trusted_);
    stranger_ = std::make_unique<LoopbackServer>(untrusted_);
    ASSERT_TRUE(http_->ok()) << http_->error();
    ASSERT_TRUE(https_->ok()) << https_->error();
    ASSERT_TRUE(stranger_->ok()) << stranger_->error();
    for (LoopbackServer* s : {http_.get(), https_.get(), stranger_.get()})
      s->Route("/hello", LoopbackRoute{.body = "hello from the server"});
  }

  // Limits short enough for a test run. The 15 s waits used below are shorter than the 20 s total
  // timeout, so a transfer that only the total timeout would end shows up as a failed wait.
  WebClientOptions Options() const {
    WebClientOptions o;
    o.caFile = (dir_ / "trusted.pem").string();
    o.connectTimeout = 5000ms;
    o.stallSeconds = 1;
    o.totalTimeout = 20000ms;
    o.maxBodyBytes = kBodyCap;
    return o;
  }

  // Delivers until every request is done; a request still open after 15 s fails the test
  // instead of hanging it.
  static void Finish(CurlWebClient& client, const std::vector<std::shared_ptr<const WebRequest>>& requests) {
    // Asks the requests themselves instead of counting deliveries, because the client may also be
    // holding requests that the caller did not pass in.
    auto allDone = [&] {
      for (const auto& r : requests)
        if (!r->isDone()) return false;
      return true;
    };
    while (!allDone()) {
      // Waits for one answer at a time, since requests end at different moments, and the loop then
      // delivers whatever is ready. ASSERT_TRUE needs a function returning void, which is why
      // Finish hands back nothing and Fetch wraps it.
      ASSERT_TRUE(client.AwaitFinished(1, 15s)) << "no answer came";
      client.DeliverFinished();
    }
  }
  // Returns the response by value, because callers pass a temporary request pointer that is gone
  // once the statement ends.
  static WebResponse Fetch(CurlWebClient& client, const std::shared_ptr<const WebRequest>& request) {
    Finish(client, {request});
    return request->response();
  }

  static test::TestCertificate* trusted_;
  static test::TestCertificate* untrusted_;
  static test::TestCertificate* otherHost_;
  // Declared before the servers: members are destroyed in reverse order, so the servers go first
  // and the folder last.
  test::TempDir dir_;
  std::unique_ptr<LoopbackServer> http_, https_, stranger_;
};

// Static members need a definition outside the class. They stay null until SetUpTestSuite fills
// them.
test::TestCertificate* CurlWebClientTest::trusted_ = nullptr;
test::TestCertificate* CurlWebClientTest::untrusted_ = nullptr;
test::TestCertificate* CurlWebClientTest::otherHost_ = nullptr;

// AwaitFinished only waits until an answer is ready and DeliverFinished hands it over. Between the
// two calls the request must still look unfinished, so game code never sees it change in the
// middle of a frame.
TEST_F(CurlWebClientTest, AnswersArriveOnlyWhenTheMainLoopDelivers) {
  CurlWebClient client(Options());
  auto request = client.Get(http_->Url("/hello"), WebBody::Text);
  ASSERT_TRUE(client.AwaitFinished(1, 15s));
  EXPECT_FALSE(request->isDone()) << "the worker must not finish a request itself";
  // The transfer is over, yet the request counts as pending until it is delivered.
  EXPECT_EQ(client.Pending(), 1u);

  EXPECT_EQ(client.DeliverFinished(), 1u);
  ASSERT_TRUE(request->isDone());
  EXPECT_TRUE(request->response().ok()) << request->response().error;
  EXPECT_EQ(request->response().status, 200);
  EXPECT_EQ(request->response().text, "hello from the server");
  EXPECT_EQ(client.Pending(), 0u);
  // An answer is delivered once, so a second call finds nothing to do.
  EXPECT_EQ(client.DeliverFinished(), 0u);
}

TEST_F(CurlWebClientTest, TextRequestsOverHttpAndHttps) {
  // One byte over the cap, the smallest body that has to be refused.
  const std::string big(kBodyCap + 1, 'x');
  // Sent in pieces of 1000 bytes, this makes three pieces, so the transfer has to survive several
  // pauses in a row.
  const std::string slowBody(3000, 's');
  for (LoopbackServer* s : {http_.get(), https_.get()}) {
    s->Route("/missing-page", LoopbackRoute{.status = 404, .body = "not here"});
    s->Route("/broken", LoopbackRoute{.status = 500, .body = "server trouble"});
    s->Route("/moved", LoopbackRoute{.status = 302, .headers = {{"Location", s->Url("/hello")}}});
    s->Route("/to-file", LoopbackRoute{.status = 302, .headers = {{"Location", "file:///etc/hostname"}}});
    s->Route("/loop", LoopbackRoute{.status = 302, .headers = {{"Location", s->Url("/loop")}}});
    s->Route("/oversized", LoopbackRoute{.body = big});
    // Without an announced length the client cannot refuse up front and has to count the bytes as
    // they arrive.
    s->Route("/oversized-unannounced", LoopbackRoute{.body = big, .sendLength = false});
    // Exactly 65536 bytes: the cap itself is still allowed.
    s->Route("/exact-cap", LoopbackRoute{.body = std::string(kBodyCap, 'c')});
    // Slow but steady: pauses well inside the stall rule.
    s->Route("/slow", LoopbackRoute{.body = slowBody,
                                    .delayBeforeHeaders = 150ms,
                                    .pieceBytes = 1000,
                                    .delayBetweenPieces = 150ms});
  }
  // One expected outcome, checked against both the http and the https server.
  struct Case {
    const char* path;
    long status;
    std::string text;
    const char* error;  // prefix; "" for success
  };
  // HTTP errors keep the server's body next to the error text, while refused redirects and
  // oversized bodies leave the text empty. Status is that of the last answer received: 302 for
  // /to-file, whose target is never fetched, but 200 for /moved, which was followed to /hello.
  const std::vector<Case> cases = {
      {"/hello", 200, "hello from the server", ""},
      {"/missing-page", 404, "not here", "HTTP 404"},
      {"/broken", 500, "server trouble", "HTTP 500"},
      {"/moved", 200, "hello from the server", ""},
      {"/to-file", 302, "", "redirect refused"},
      {"/loop", 302, "", "too many redirects"},
      {"/oversized", 200, "", "too large"},
      {"/oversized-unannounced", 200, "", "too large"},
      {"/exact-cap", 200, std::string(kBodyCap, 'c'), ""},
      {"/slow", 200, slowBody, ""},
  };
  CurlWebClient client(Options());
  for (LoopbackServer* s : {http_.get(), https_.get()}) {
    std::vector<std::shared_ptr<const WebRequest>> requests;
    // All requests are started before any is awaited, so they overlap. Their order matches the
    // table, which lets index i pair a request with its case below.
    for (const Case& c : cases) requests.push_back(client.Get(s->Url(c.path), WebBody::Text));
    Finish(client, requests);
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      const WebResponse& r = requests[i]->response();
      SCOPED_TRACE(s->Url(c.path));
      // rfind with position 0 can match only at the very start, so a result of 0 means "begins
      // with". An empty prefix matches any text, so success is checked separately by the ok()
      // line.
      EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << "error: " << r.error;
      EXPECT_EQ(r.ok(), *c.error == '\0');
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.text, c.text);
    }
  }
  EXPECT_EQ(client.Pending(), 0u);
}

// Three different reasons for refusal: an unknown issuer, a CA setting that does not cover the
// server, and a host name that does not match.
TEST_F(CurlWebClientTest, OnlyTrustedCertificatesAreAccepted) {
  CurlWebClient client(Options());
  const WebResponse refused = Fetch(client, client.Get(stranger_->Url("/hello"), WebBody::Text));
  EXPECT_EQ(refused.error.rfind("certificate refused", 0), 0u) << refused.error;
  EXPECT_TRUE(refused.text.empty());

  // Without the test's CA file the system store is used, which knows neither certificate.
  WebClientOptions systemStore = Options();
  // An empty caFile selects the default store. The https server that the other tests reach without
  // trouble must now be refused.
  systemStore.caFile.clear();
  CurlWebClient plain(systemStore);
  const WebResponse unknown = Fetch(plain, plain.Get(https_->Url("/hello"), WebBody::Text));
  EXPECT_EQ(unknown.error.rfind("certificate refused", 0), 0u) << unknown.error;

  // A trusted certificate issued for another host name is refused all the same.
  LoopbackServer elsewhere(otherHost_);
  ASSERT_TRUE(elsewhere.ok()) << elsewhere.error();
  elsewhere.Route("/hello", LoopbackRoute{.body = "hello"});
  // otherHost_ is part of trusted.pem, so the issuer check passes and the name check alone has to
  // stop this request.
  const WebResponse wrongHost = Fetch(client, client.Get(elsewhere.Url("/hello"), WebBody::Text));
  EXPECT_EQ(wrongHost.error.rfind("certificate refused", 0), 0u) << wrongHost.error;
  EXPECT_TRUE(wrongHost.text.empty());
}

// Refusals take the same road as real answers: the call returns an open request, and the error
// appears with the next delivery. Callers then need no special path for a bad address.
TEST_F(CurlWebClientTest, RefusedAddressesFailOnTheNextDelivery) {
  // The embedded null needs the explicit length 20: 18 characters up to the "a", the null and the
  // "b". Without it the string would end at the null and become a valid address. The other entries
  // cover unsupported or absent schemes, blanks, control characters, line breaks, excessive length
  // and an unclosed bracket.
  const std::vector<std::string> addresses = {
      "",
      "ftp://127.0.0.1/file",
      "gopher://127.0.0.1/",
      "javascript:alert(1)",
      "127.0.0.1/hello",
      "http://exa mple.com/",
      std::string("http://127.0.0.1/a\0b", 20),
      "http://127.0.0.1/a\x01",
      "http://127.0.0.1/a\x7f",
      "http://127.0.0.1/\r\nHost: elsewhere",
      "http://" + std::string(9000, 'a') + ".com/",
      "http://[::1/",
  };
  CurlWebClient client(Options());
  std::vector<std::shared_ptr<const WebRequest>> requests;
  for (const std::string& a : addresses) requests.push_back(client.Get(a, WebBody::Text));
  // File addresses may be read with Get, as a later test shows, but never posted to.
  requests.push_back(client.Post("file:///etc/hostname", "text/plain", "x"));
  // The address is fine here and the content type is at fault: its line break would otherwise add
  // a header of the caller's choosing.
  requests.push_back(client.Post(http_->Url("/hello"), "text/plain\r\nX-Injected: 1", "x"));
  for (const auto& r : requests) EXPECT_FALSE(r->isDone()) << "refused synchronously: " << r->url();

  // No wait is needed, because refusals are ready at once. All 14 requests, 12 gets and 2 posts,
  // come out of this one call.
  EXPECT_EQ(client.DeliverFinished(), requests.size());
  for (const auto& r : requests) {
    SCOPED_TRACE(r->url());
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->response().error.rfind("refused ", 0), 0u) << r->response().error;
    EXPECT_EQ(r->response().status, 0);
  }
  // Has to be checked before the next request, which does reach this server.
  EXPECT_TRUE(http_->Received().empty()) << "a refused request reached the server";

  // Upper-case schemes are the same schemes.
  const WebResponse upper = Fetch(client, client.Get("HTTP://127.0.0.1:" + std::to_string(http_->port()) + "/hello", WebBody::Text));
  EXPECT_TRUE(upper.ok()) << upper.error;
}

TEST_F(CurlWebClientTest, ImagesAreDecodedWithinTheirLimits) {
  // Red all over except for one blue corner, so a flipped or mirrored decode would put the wrong
  // color at (2, 1).
  Bitmap picture(3, 2, {1, 0, 0, 1});
  picture.SetPixel(2, 1, {0, 0, 1, 1});
  const std::vector<uint8_t> png = EncodePng(picture);
  // A single row of one color compresses to far less than the body cap, so the image's dimensions
  // are what gets it refused.
  const std::vector<uint8_t> wide = EncodePng(Bitmap(5000, 1));
  for (LoopbackServer* s : {http_.get(), https_.get()}) {
    // The iterator pair keeps the null bytes that PNG data contains. A conversion from a C string
    // would stop at the first one.
    s->Route("/picture.png", LoopbackRoute{.contentType = "image/png", .body = std::string(png.begin(), png.end())});
    s->Route("/wide.png", LoopbackRoute{.contentType = "image/png", .body = std::string(wide.begin(), wide.end())});
    s->Route("/junk.png", LoopbackRoute{.contentType = "image/png", .body = "certainly not a picture"});
  }
  CurlWebClient client(Options());
  for (LoopbackServer* s : {http_.get(), https_.get()}) {
    SCOPED_TRACE(s->Url(""));
    auto good = client.Get(s->Url("/picture.png"), WebBody::Image);
    auto tooWide = client.Get(s->Url("/wide.png"), WebBody::Image);
    auto junk = client.Get(s->Url("/junk.png"), WebBody::Image);
    Finish(client, {good, tooWide, junk});

    ASSERT_TRUE(good->response().ok()) << good->response().error;
    EXPECT_EQ(good->response().image.width, 3);
    EXPECT_EQ(good->response().image.height, 2);
    // Channels of 0 and 1 are stored as 0 and 255 in the PNG, so they come back exactly and need
    // no tolerance.
    EXPECT_EQ(good->response().image.GetPixel(0, 0).r, 1.0f);
    EXPECT_EQ(good->response().image.GetPixel(2, 1).b, 1.0f);
    EXPECT_TRUE(good->response().text.empty());

    // The message carries the size in pixels, which tells it apart from the plain "too large"
    // given for a body over the cap.
    EXPECT_EQ(tooWide->response().error, "image too large: 5000x1");
    EXPECT_TRUE(tooWide->response().image.Empty());
    // The server announced image/png, so the verdict has to come from the bytes and not from the
    // content type.
    EXPECT_EQ(junk->response().error.rfind("not an image", 0), 0u) << junk->response().error;
  }
}

TEST_F(CurlWebClientTest, FileAddressesReadLocalFiles) {
  test::WriteFileBytes(dir_ / "note.txt", "a note on disk");
  Bitmap picture(2, 2, {0, 1, 0, 1});
  ASSERT_TRUE(SavePng(picture, dir_ / "p.png"));
  // Ten bytes over the cap, because the limit holds for local files as well.
  test::WriteFileBytes(dir_ / "huge.txt", std::string(kBodyCap + 10, 'h'));

  CurlWebClient client(Options());
  auto note = client.Get("file://" + (dir_ / "note.txt").string(), WebBody::Text);
  auto image = client.Get("file://" + (dir_ / "p.png").string(), WebBody::Image);
  auto missing = client.Get("file://" + (dir_ / "none.txt").string(), WebBody::Text);
  auto huge = client.Get("file://" + (dir_ / "huge.txt").string(), WebBody::Text);
  Finish(client, {note, image, missing, huge});

  EXPECT_TRUE(note->response().ok()) << note->response().error;
  EXPECT_EQ(note->response().text, "a note on disk");
  // No HTTP exchange took place, so status stays 0 even though the request succeeded. Success has
  // to be read from ok(), not from a status of 200.
  EXPECT_EQ(note->response().status, 0);
  EXPECT_EQ(image->response().image.width, 2);
  EXPECT_EQ(image->response().image.GetPixel(1, 1).g, 1.0f);
  EXPECT_EQ(missing->response().error.rfind("file not readable", 0), 0u) << missing->response().error;
  EXPECT_EQ(huge->response().error, "too large");
}

TEST_F(CurlWebClientTest, PostsCarryTheirBodyAndTypeToTheServer) {
  CurlWebClient client(Options());
  for (LoopbackServer* s : {http_.get(), https_.get()}) {
    SCOPED_TRACE(s->Url(""));
    s->Route("/events", LoopbackRoute{.body = "stored"});
    s->Route("/full", LoopbackRoute{.status = 503, .body = "try later"});
    const std::string body = "{\"event\":\"quest\",\"bytes\":\"\\u0000\"}\n" + std::string(20000, 'e');
    auto stored = client.Post(s->Url("/events"), "application/json; charset=utf-8", body);
    auto full = client.Post(s->Url("/full"), "text/plain", "one line");
    Finish(client, {stored, full});

    EXPECT_TRUE(stored->response().ok()) << stored->response().error;
    EXPECT_EQ(stored->response().text, "stored");
    EXPECT_EQ(full->response().error, "HTTP 503");
    // As with gets, an HTTP error still hands over what the server wrote.
    EXPECT_EQ(full->response().text, "try later");

    const std::vector<test::ReceivedRequest> received = s->Received();
    // Servers are new for each test, so exactly these two posts may have arrived.
    ASSERT_EQ(received.size(), 2u);
    // Both posts are in flight together and may arrive in either order, so the record is picked by
    // its path.
    const auto& events = received[0].path == "/events" ? received[0] : received[1];
    EXPECT_EQ(events.method, "POST");
    EXPECT_EQ(events.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(events.body, body);
  }
}

TEST_F(CurlWebClientTest, StalledServersSilentHandshakesAndClosedPortsEndInAnError) {
  // Sends 100 of the 5000 bytes and then falls silent with the connection open.
  http_->Route("/stall-in-body", LoopbackRoute{.body = std::string(5000, 'b'), .stallAfterBytes = 100});
  http_->Route("/stall-before-headers", LoopbackRoute{.body = "late", .delayBeforeHeaders = 60s});
  // A port nobody listens on: bound, read and closed again.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which asks the kernel to choose a free one. getsockname then writes the
  // chosen port back into the same structure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
  ::close(fd);

  // curl averages the speed over its last few seconds, so the hundred bytes sent before the stall
  // would hold a 1 byte/s average up for about five seconds; a higher floor ends it within one.
  WebClientOptions options = Options();
  options.stallBytesPerSecond = 1000;
  // The connection timeout covers the TLS handshake: the plain server never answers one.
  options.connectTimeout = 700ms;
  CurlWebClient client(options);
  auto inBody = client.Get(http_->Url("/stall-in-body"), WebBody::Text);
  auto beforeHeaders = client.Get(http_->Url("/stall-before-headers"), WebBody::Text);
  auto closed = client.Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", WebBody::Text);
  // Speaks TLS to the plain http port. The 700 ms connection timeout is shorter than the one
  // second stall rule, so it is the one that ends this request.
  auto noHandshake = client.Get("https://127.0.0.1:" + std::to_string(http_->port()) + "/hello", WebBody::Text);
  Finish(client, {inBody, beforeHeaders, closed, noHandshake});

  EXPECT_EQ(inBody->response().error.rfind("timed out", 0), 0u) << inBody->response().error;
  // The 100 bytes that did arrive are dropped, so a caller never mistakes part of a body for the
  // whole.
  EXPECT_TRUE(inBody->response().text.empty());
  EXPECT_EQ(beforeHeaders->response().error.rfind("timed out", 0), 0u) << beforeHeaders->response().error;
  EXPECT_EQ(closed->response().error.rfind("no connection", 0), 0u) << closed->response().error;
  EXPECT_EQ(noHandshake->response().error, "timed out: SSL connection timeout");
}

// Leaving the inner block destroys the client while it holds three kinds of request: one finished
// but undelivered, one still transferring and one refused. Each must be done afterwards, because
// nobody is left to finish it later.
TEST_F(CurlWebClientTest, DestructionCancelsRequestsInFlight) {
  http_->Route("/stall", LoopbackRoute{.body = std::string(1000, 'b'), .stallAfterBytes = 10});
  WebClientOptions slowToGiveUp = Options();
  // Keeps the stall rule from ending the transfer first, so that the "cancelled" below can come
  // only from the destructor.
  slowToGiveUp.stallSeconds = 600;
  // Declared outside the block, so the requests outlive the client and can be inspected after it
  // is gone.
  std::shared_ptr<const WebRequest> inFlight, refused, finished;
  {
    CurlWebClient client(slowToGiveUp);
    finished = client.Get(http_->Url("/hello"), WebBody::Text);
    ASSERT_TRUE(client.AwaitFinished(1, 15s));
    inFlight = client.Get(http_->Url("/stall"), WebBody::Text);
    refused = client.Get("ftp://127.0.0.1/", WebBody::Text);
    // Counts /hello and /stall. Waiting for the second makes sure the stalled request has really
    // reached the server before the client goes. The ftp request never gets that far.
    ASSERT_TRUE(http_->AwaitReceived(2, 15s));
  }
  ASSERT_TRUE(inFlight->isDone());
  EXPECT_EQ(inFlight->response().error, "cancelled");
  // Answers that were ready but never delivered still reach their requests.
  ASSERT_TRUE(finished->isDone());
  EXPECT_EQ(finished->response().text, "hello from the server");
  ASSERT_TRUE(refused->isDone());
  EXPECT_EQ(refused->response().error.rfind("refused ", 0), 0u);
}

TEST_F(CurlWebClientTest, InstalledClientDeliversAtTheStartOfEachFrame) {
  CurlWebClient client(Options());
  World world;
  // The world is declared after the client and therefore destroyed before it, so the client
  // outlives the world it is installed in.
  InstallWebClient(world, client);
  ASSERT_EQ(world.Service<WebClient>(), &client);

  auto request = world.Service<WebClient>()->Get(https_->Url("/hello"), WebBody::Text);
  ASSERT_TRUE(client.AwaitFinished(1, 15s));
  EXPECT_FALSE(request->isDone());
  // Nothing in this test calls DeliverFinished. The step alone has to bring the answer.
  world.Step(1.0f / 60.0f);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->response().text, "hello from the server");
  EXPECT_EQ(client.Pending(), 0u);
}

// Interfaces as getifaddrs lists them: only an up, running interface other than the loopback
// with an IPv4 or IPv6 address counts.
TEST(Reachability, ComesFromUpRunningNonLoopbackInterfacesWithAnAddress) {
  // Only the address family is filled in, since that is all these cases vary. AF_PACKET is the
  // link-level entry that Linux lists even for interfaces without an IP address.
  sockaddr v4{}, v6{}, packet{};
  v4.sa_family = AF_INET;
  v6.sa_family = AF_INET6;
  packet.sa_family = AF_PACKET;
  const unsigned upRunning = IFF_UP | IFF_RUNNING;
  struct Case {
    const char* name;
    sockaddr* address;
    unsigned flags;
    NetworkReachability expected;
  };
  // Each refused case departs from the accepted ones in a single point: a flag added, a flag taken
  // away, or another or no address.
  const std::vector<Case> cases = {
      {"ethernet with IPv4", &v4, upRunning, NetworkReachability::ReachableViaLocalAreaNetwork},
      {"wireless with IPv6 only", &v6, upRunning, NetworkReachability::ReachableViaLocalAreaNetwork},
      {"loopback", &v4, upRunning | IFF_LOOPBACK, NetworkReachability::NotReachable},
      {"cable unplugged", &v4, IFF_UP, NetworkReachability::NotReachable},
      {"switched off", &v4, IFF_RUNNING, NetworkReachability::NotReachable},
      {"link without an address", &packet, upRunning, NetworkReachability::NotReachable},
      {"no address at all", nullptr, upRunning, NetworkReachability::NotReachable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loopback always comes first in the list, so a correct answer requires walking on to the
    // second entry and not letting the first one decide.
    ifaddrs loopback{};
    loopback.ifa_name = const_cast<char*>("lo");
    loopback.ifa_flags = upRunning | IFF_LOOPBACK;
    loopback.ifa_addr = &v4;
    ifaddrs other{};
    other.ifa_name = const_cast<char*>("net0");
    other.ifa_flags = c.flags;
    other.ifa_addr = c.address;
    // Both entries live on the stack. The second one's next pointer is null from its
    // initialization and ends the list.
    loopback.ifa_next = &other;
    EXPECT_EQ(ReachabilityOfInterfaces(&loopback), c.expected);
  }
  // An empty list is a valid input and means no network.
  EXPECT_EQ(ReachabilityOfInterfaces(nullptr), NetworkReachability::NotReachable);
}

// Includes the carrier network, an answer that none of the interface cases above produces.
TEST(Reachability, AForcedAnswerWins) {
  for (NetworkReachability forced : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                                     NetworkReachability::ReachableViaLocalAreaNetwork}) {
    WebClientOptions options;
    options.forcedReachability = forced;
    CurlWebClient client(options);
    EXPECT_EQ(client.Reachability(), forced);
  }
  // With no forced answer the client must agree with the system. The real state of the test
  // machine is unknown, so the two are compared with each other and not with a fixed value.
  CurlWebClient system;
  EXPECT_EQ(system.Reachability(), SystemReachability());
}

}  // namespace
}  // namespace tf::platform
