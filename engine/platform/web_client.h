#pragma once
// Web requests as the game sees them: a GET of one address returning text or a decoded image, or a
// POST of a body, running off the main thread; the result is handed over on the main loop, so a
// routine waits for `isDone()` and reads the response without locks. The client is a world
// service (`world.Service<platform::WebClient>()`); the libcurl one serves real runs and tests may
// install their own. The same client answers the network-reachability query.

#include <memory>
#include <string>
#include <utility>

#include "engine/render/bitmap.h"

namespace tf::platform {

/// What a GET hands back.
enum class WebBody { Text, Image };

/// How the device reaches a network (none, carrier data network, local area network).
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct WebResponse {
  /// Empty when the request succeeded; otherwise why it failed (no connection, a refused
  /// certificate, an error status such as "HTTP 404", a timeout, too large, an undecodable image).
  std::string error;
  /// The HTTP status (0 when none came, as for file: addresses or a failed connection).
  long status = 0;
  std::string text;  // the body, for WebBody::Text and for POST replies
  Bitmap image;      // the decoded image, for WebBody::Image

  bool ok() const { return error.empty(); }
};

/// One request in flight. The client fills it on the main loop; until then only `url()` may be read.
class WebRequest {
 public:
  WebRequest(std::string url, WebBody body) : url_(std::move(url)), body_(body) {}
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  WebBody body() const { return body_; }
  /// True once the response has been delivered on the main loop.
  bool isDone() const { return done_; }
  /// The response; read it only once `isDone()`.
  const WebResponse& response() const { return response_; }

  /// Delivers the response (clients call this on the main loop, once).
  void Finish(WebResponse response) {
    response_ = std::move(response);
    done_ = true;
  }

 private:
  std::string url_;
  WebBody body_;
  bool done_ = false;
  WebResponse response_;
};

class WebClient {
 public:
  virtual ~WebClient() = default;
  /// Starts a GET of `url` (http, https or file). Never null; a refused address is delivered as a
  /// failed request on a later main-loop step, never synchronously.
  virtual std::shared_ptr<const WebRequest> Get(std::string url, WebBody body) = 0;
  /// Starts a POST of `body` with `contentType` to `url` (http or https only); the reply is text.
  virtual std::shared_ptr<const WebRequest> Post(std::string url, std::string contentType, std::string body) = 0;
  /// How the device reaches a network now.
  virtual NetworkReachability Reachability() const = 0;
};

}  // namespace tf::platform
