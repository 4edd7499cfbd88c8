#pragma once
// A web client for tests of code that downloads or uploads: answers come from a table the test
// fills (address -> response), requests stay pending until the test delivers them, as the real
// client delivers on a later main-loop step, and posts are recorded. Reachability is what the test
// sets.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web_client.h"

namespace tf::test {

class FakeWebClient : public platform::WebClient {
 public:
  struct Post {
    std::string url, contentType, body;
  };

  /// What a GET or POST of `url` answers; an address missing here fails with "HTTP 404".
  std::map<std::string, platform::WebResponse> answers;
  platform::NetworkReachability reachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
  std::vector<std::string> gets;  // every address asked for, in order
  std::vector<Post> posts;

  std::shared_ptr<const platform::WebRequest> Get(std::string url, platform::WebBody body) override;
  std::shared_ptr<const platform::WebRequest> Post(std::string url, std::string contentType, std::string body) override;
  platform::NetworkReachability Reachability() const override { return reachability; }

  /// Delivers every pending request from the table; returns how many.
  size_t DeliverAll();
  size_t pending() const { return pending_.size(); }

  /// A response with `text`, or one failed with `error`.
  static platform::WebResponse Text(std::string text, long status = 200);
  static platform::WebResponse Failure(std::string error, long status = 0);

 private:
  std::vector<std::shared_ptr<platform::WebRequest>> pending_;
};

}  // namespace tf::test
