#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the web client: the test starts it on a free
// port, gives it canned routes (status, body, content type, extra headers, delays before and
// during the body, a stall), optionally over TLS with a certificate made at run time, and reads
// back what it received. One thread accepts; each connection gets a thread; `Stop` (and the
// destructor) ends stalls and delays at once and joins everything.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tf::test {

/// A self-signed certificate made with OpenSSL at run time (PEM texts).
struct TestCertificate {
  std::string certificatePem;
  std::string privateKeyPem;
};
/// Makes a fresh key pair and a certificate for `names` (subject alternative names in OpenSSL's
/// notation); empty texts when OpenSSL fails.
TestCertificate MakeSelfSignedCertificate(const std::string& organisation,
                                          const std::string& names = "IP:127.0.0.1,DNS:localhost");

struct LoopbackRoute {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers (e.g. Location)
  bool sendLength = true;                                      // false: the body ends when the connection closes
  std::chrono::milliseconds delayBeforeHeaders{0};
  /// The body goes out in pieces of `pieceBytes`, with `delayBetweenPieces` between them.
  size_t pieceBytes = 64 * 1024;
  std::chrono::milliseconds delayBetweenPieces{0};
  /// When set, after this many body bytes the server sends nothing more until it stops.
  std::optional<size_t> stallAfterBytes;
};

/// One request as the server read it.
struct ReceivedRequest {
  std::string method, path, contentType, body;
};

class LoopbackServer {
 public:
  /// Starts listening on 127.0.0.1 at a free port; with `certificate`, speaks TLS with it.
  /// `ok()` says whether it started (`error()` why not).
  explicit LoopbackServer(const TestCertificate* certificate = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return listener_ >= 0; }
  const std::string& error() const { return error_; }
  uint16_t port() const { return port_; }
  /// The address of `path` on this server ("http://127.0.0.1:<port><path>", https with TLS).
  std::string Url(const std::string& path) const;

  /// What `path` answers; paths without a route answer 404.
  void Route(const std::string& path, LoopbackRoute route);
  /// Every request read so far, in order of arrival.
  std::vector<ReceivedRequest> Received() const;
  /// Waits (at most `limit`) until `count` requests have been read.
  bool AwaitReceived(size_t count, std::chrono::milliseconds limit) const;

  void Stop();

 private:
  void AcceptLoop();
  void Serve(int fd);
  /// Waits `d` unless the server stops first; false when it stopped.
  bool Pause(std::chrono::milliseconds d);

  std::string error_;
  int listener_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;
  uint16_t port_ = 0;
  void* tls_ = nullptr;  // SSL_CTX*

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, LoopbackRoute> routes_;
  std::vector<ReceivedRequest> received_;
  std::vector<int> openConnections_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace tf::test
