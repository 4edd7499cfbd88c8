#include "tests/support/fake_web_client.h"

#include <utility>

namespace tf::test {

std::shared_ptr<const platform::WebRequest> FakeWebClient::Get(std::string url, platform::WebBody body) {
  gets.push_back(url);
  auto request = std::make_shared<platform::WebRequest>(std::move(url), body);
  pending_.push_back(request);
  return request;
}

std::shared_ptr<const platform::WebRequest> FakeWebClient::Post(std::string url, std::string contentType, std::string body) {
  posts.push_back({url, std::move(contentType), std::move(body)});
  auto request = std::make_shared<platform::WebRequest>(std::move(url), platform::WebBody::Text);
  pending_.push_back(request);
  return request;
}

size_t FakeWebClient::DeliverAll() {
  // Delivering may start new requests (a routine that downloads the next image), which wait for
  // the next call, as they would for the next frame.
  std::vector<std::shared_ptr<platform::WebRequest>> now = std::move(pending_);
  pending_.clear();
  for (auto& request : now) {
    auto it = answers.find(request->url());
    request->Finish(it != answers.end() ? it->second : Failure("HTTP 404", 404));
  }
  return now.size();
}

platform::WebResponse FakeWebClient::Text(std::string text, long status) {
  platform::WebResponse r;
  r.status = status;
  r.text = std::move(text);
  return r;
}

platform::WebResponse FakeWebClient::Failure(std::string error, long status) {
  platform::WebResponse r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

}  // namespace tf::test
