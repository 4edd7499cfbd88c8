#pragma once
// The libcurl web client: one worker thread drives a curl multi handle; the main loop collects
// finished responses with `DeliverFinished()`, which `InstallWebClient` hooks into the frame, so
// game code never pumps it. Certificates are always checked against the peer and the host name;
// only http, https and file addresses are taken, redirects only to http and https.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/web_client.h"

struct ifaddrs;

namespace tf {
class World;
}

namespace tf::platform {

struct WebClientOptions {
  /// A PEM file of certificates to trust instead of the system store (tests); empty: the system's.
  std::string caFile;
  /// Longest wait for a connection (including the TLS handshake).
  std::chrono::milliseconds connectTimeout{10000};
  /// A transfer slower than `stallBytesPerSecond` for this many seconds is abandoned (a stalled
  /// server), whether it stalls before the headers or inside the body.
  long stallSeconds = 20;
  long stallBytesPerSecond = 1;
  /// Longest a whole request may take; 0: no limit beyond the stall rule.
  std::chrono::milliseconds totalTimeout{120000};
  /// Bodies longer than this are abandoned as soon as they pass it (error "too large").
  size_t maxBodyBytes = 16u << 20;
  /// Images wider or taller than this are refused before decoding.
  int maxImageSide = 4096;
  long maxRedirects = 5;
  /// Addresses longer than this are refused.
  size_t maxUrlLength = 8192;
  /// When set, `Reachability()` answers this instead of asking the system (tests, `--offline`).
  std::optional<NetworkReachability> forcedReachability;
};

/// The reachability the system's interfaces allow: an interface that is up, running, not the
/// loopback and has an address counts as a local area network (a desktop cannot tell carrier data).
NetworkReachability SystemReachability();
/// The same rule over a list of interfaces as getifaddrs gives it.
NetworkReachability ReachabilityOfInterfaces(const ifaddrs* list);

/// Why `url` cannot be requested ("" when it can): scheme other than those in `schemes` (given
/// lower case, comma separated), NUL or control characters, spaces, over `maxLength`, unparsable.
std::string RefusalOfAddress(const std::string& url, const std::string& schemes, size_t maxLength);

class CurlWebClient : public WebClient {
 public:
  explicit CurlWebClient(WebClientOptions options = {});
  /// Abandons every request still running (delivered as "cancelled") and joins the worker.
  ~CurlWebClient() override;
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  std::shared_ptr<const WebRequest> Get(std::string url, WebBody body) override;
  std::shared_ptr<const WebRequest> Post(std::string url, std::string contentType, std::string body) override;
  NetworkReachability Reachability() const override;

  /// Main loop: hands every finished response to its request; returns how many.
  size_t DeliverFinished();
  /// Waits (at most `limit`) until at least `count` responses are ready for delivery; true when
  /// they are. For tests and benchmarks, which must not poll the clock.
  bool AwaitFinished(size_t count, std::chrono::milliseconds limit);
  /// Requests started and not yet delivered.
  size_t Pending() const { return pending_; }

  const WebClientOptions& options() const { return options_; }

  struct Job;

 private:
  struct Finished {
    std::shared_ptr<WebRequest> request;
    WebResponse response;
  };
  std::shared_ptr<const WebRequest> Start(std::unique_ptr<Job> job, const std::string& schemes);
  void Refuse(std::shared_ptr<WebRequest> request, std::string error);
  void WorkerLoop();
  void Complete(Job& job, int curlCode);

  WebClientOptions options_;
  void* multi_ = nullptr;  // CURLM*, touched by the worker only after construction

  mutable std::mutex mutex_;
  std::condition_variable finishedSignal_;
  std::vector<std::unique_ptr<Job>> incoming_;  // guarded by mutex_
  std::vector<Finished> finished_;              // guarded by mutex_
  bool stopping_ = false;                       // guarded by mutex_

  std::vector<Finished> delivering_;  // main loop only; swapped with finished_ to keep its capacity
  size_t pending_ = 0;                // main loop only
  std::thread worker_;
};

/// Makes `client` the world's web service and delivers its responses at the start of every frame.
/// The client must outlive the world.
void InstallWebClient(World& world, CurlWebClient& client);

}  // namespace tf::platform
