/*
 * Runs web requests on one worker thread and hands the results back on the main loop. Get and Post
 * wrap a request in a Job; Start checks the address and either queues a refusal as a finished
 * response or puts the Job in incoming_ and wakes the worker. The worker sets up curl handles for
 * the Jobs, drives them together and queues a response in finished_ when a transfer ends.
 * DeliverFinished, called at the start of a frame, passes those to their requests. Both queues and
 * the stop flag are shared under mutex_.
 */
#include "engine/platform/curl_web_client.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <stb_image.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <span>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/system.h"
#include "engine/core/world.h"

namespace tf::platform {
namespace {

constexpr const char* kGetSchemes = "http,https,file";
constexpr const char* kPostSchemes = "http,https";
// file is absent here although Get accepts it, so a server's redirect cannot lead a request to a
// local file.
constexpr const char* kRedirectSchemes = "http,https";

void InitCurlOnce() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  TF_ASSERT(code == CURLE_OK, "libcurl failed to initialise");
}

// Compares whole entries: in "http,https", a search for "https" passes over "http", drops 5
// characters and matches the rest, while "htt" matches nothing. Without a comma, find gives npos
// and substr takes all that is left.
bool ListHas(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (list.substr(0, comma) == item) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

bool HasControlOrSpace(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

}  // namespace

// One request as the worker sees it. The worker owns it from the hand-over until it queues the
// response; `request` is only carried, never read or written off the main loop except its url.
struct CurlWebClient::Job {
  std::shared_ptr<WebRequest> request;
  bool post = false;
  std::string contentType;
  std::string postBody;

  // Null until the worker sets it up, and null again if the worker gave the transfer up at
  // shutdown, so that the destructor does not free it twice.
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string received;
  size_t maxBytes = 0;
  bool tooLarge = false;
  // curl writes here through a plain pointer, so a Job has to stay at one address while its handle
  // lives; moving the unique_ptr does not shift it.
  char errorText[CURL_ERROR_SIZE] = {};

  ~Job() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& job = *static_cast<CurlWebClient::Job*>(user);
  const size_t bytes = size * count;
  // received never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 100 and 90
  // bytes held, 10 more are taken and 11 are not.
  if (bytes > job.maxBytes - job.received.size()) {
    job.tooLarge = true;
    return 0;  // curl stops the transfer at once
  }
  job.received.append(data, bytes);
  return bytes;
}

std::string Detail(const CurlWebClient::Job& job, CURLcode code) {
  return job.errorText[0] ? std::string(job.errorText) : std::string(curl_easy_strerror(code));
}

std::string TransferError(const CurlWebClient::Job& job, CURLcode code) {
  switch (code) {
    case CURLE_FILESIZE_EXCEEDED:
      return "too large";
    case CURLE_WRITE_ERROR:
      // When OnBody returns less than it was offered, curl reports a write error; tooLarge tells
      // the size limit from other causes.
      return job.tooLarge ? "too large" : "cannot keep the body: " + Detail(job, code);
    case CURLE_OPERATION_TIMEDOUT:
      return "timed out: " + Detail(job, code);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return "certificate refused: " + Detail(job, code);
    case CURLE_SSL_CONNECT_ERROR:
      return "secure connection failed: " + Detail(job, code);
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The first address was checked before it was started, so this is a redirect.
      return "redirect refused: " + Detail(job, code);
    case CURLE_TOO_MANY_REDIRECTS:
      return "too many redirects";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "host not found: " + Detail(job, code);
    case CURLE_COULDNT_CONNECT:
      return "no connection: " + Detail(job, code);
    case CURLE_FILE_COULDNT_READ_FILE:
      return "file not readable: " + Detail(job, code);
    default:
      return Detail(job, code);
  }
}

// Decodes `bytes` into `out.image`, refusing pictures larger than `maxSide` before any pixel is
// unpacked (a small file can claim a huge picture).
void DecodeInto(const std::string& bytes, int maxSide, WebResponse& out) {
  // stb takes the length as an int, so the casts below need this bound.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    out.error = "too large";
    return;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    out.error = std::string("not an image: ") + (why ? why : "unknown format");
    return;
  }
  if (w > maxSide || h > maxSide) {
    out.error = "image too large: " + std::to_string(w) + "x" + std::to_string(h);
    return;
  }
  std::string why;
  if (!DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), out.image, &why))
    out.error = "undecodable image: " + why;
}

}  // namespace

NetworkReachability ReachabilityOfInterfaces(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    const unsigned flags = i->ifa_flags;
    if ((family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
        !(flags & IFF_LOOPBACK))
      return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

NetworkReachability SystemReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  const NetworkReachability answer = ReachabilityOfInterfaces(list);
  freeifaddrs(list);
  return answer;
}

std::string RefusalOfAddress(const std::string& url, const std::string& schemes, size_t maxLength) {
  if (url.empty()) return "refused address: empty";
  if (url.size() > maxLength) return "refused address: longer than " + std::to_string(maxLength) + " characters";
  // Must come before the c_str() call below, where a NUL would end the address early and leave the
  // rest unchecked.
  if (HasControlOrSpace(url)) return "refused address: contains a space, NUL or control character";
  const size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return "refused address: no scheme";
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  if (!ListHas(schemes, scheme)) return "refused address: scheme \"" + scheme + "\" is not one of " + schemes;
  CURLU* parsed = curl_url();
  const CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  curl_url_cleanup(parsed);
  if (rc != CURLUE_OK) return std::string("refused address: ") + curl_url_strerror(rc);
  return "";
}

CurlWebClient::CurlWebClient(WebClientOptions options) : options_(std::move(options)) {
  InitCurlOnce();
  multi_ = curl_multi_init();
  TF_ASSERT(multi_ != nullptr, "curl_multi_init failed");
  worker_ = std::thread([this] { WorkerLoop(); });
}

CurlWebClient::~CurlWebClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The worker may be asleep in curl_multi_poll for up to a second. The flag has to be set before
  // the wake-up, or the worker could go back to sleep without seeing it.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  // The worker handed back what it had not finished; nobody will deliver those any more.
  for (Finished& f : finished_) f.request->Finish(std::move(f.response));
  // After the join no other thread touches the queues, so no lock is taken. incoming_ holds both
  // the requests that were not started and those the worker broke off.
  for (auto& job : incoming_) job->request->Finish(WebResponse{.error = "cancelled"});
  finished_.clear();
  incoming_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<const WebRequest> CurlWebClient::Get(std::string url, WebBody body) {
  auto job = std::make_unique<Job>();
  job->request = std::make_shared<WebRequest>(std::move(url), body);
  return Start(std::move(job), kGetSchemes);
}

std::shared_ptr<const WebRequest> CurlWebClient::Post(std::string url, std::string contentType, std::string body) {
  auto job = std::make_unique<Job>();
  job->request = std::make_shared<WebRequest>(std::move(url), WebBody::Text);
  job->post = true;
  job->contentType = std::move(contentType);
  job->postBody = std::move(body);
  return Start(std::move(job), kPostSchemes);
}

std::shared_ptr<const WebRequest> CurlWebClient::Start(std::unique_ptr<Job> job, const std::string& schemes) {
  std::shared_ptr<const WebRequest> handle = job->request;
  // Counted before the checks because a refusal is delivered too, and DeliverFinished subtracts
  // one for each response.
  ++pending_;
  std::string refusal = RefusalOfAddress(job->request->url(), schemes, options_.maxUrlLength);
  // A line break would end the Content-Type header and start another; spaces are allowed, as in
  // "text/plain; charset=utf-8".
  if (refusal.empty() && job->post && HasControl(job->contentType))
    refusal = "refused content type: contains a control character";
  if (!refusal.empty()) {
    Refuse(std::move(job->request), std::move(refusal));
    return handle;
  }
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return handle;
}

void CurlWebClient::Refuse(std::shared_ptr<WebRequest> request, std::string error) {
  std::lock_guard lock(mutex_);
  // Queued and not finished on the spot, so the caller gets its handle first and sees the refusal
  // at the next delivery, like other results. The lock is taken here, so callers must not hold
  // mutex_.
  finished_.push_back({std::move(request), WebResponse{.error = std::move(error)}});
  finishedSignal_.notify_all();
}

NetworkReachability CurlWebClient::Reachability() const {
  return options_.forcedReachability ? *options_.forcedReachability : SystemReachability();
}

size_t CurlWebClient::DeliverFinished() {
  {
    std::lock_guard lock(mutex_);
    if (finished_.empty()) return 0;
    // delivering_ is empty between calls, so the swap leaves an empty queue for the worker. Finish
    // then runs without the lock, so a Get or Post made from within it would not deadlock.
    delivering_.swap(finished_);
  }
  for (Finished& f : delivering_) f.request->Finish(std::move(f.response));
  const size_t count = delivering_.size();
  pending_ -= count;
  delivering_.clear();
  return count;
}

bool CurlWebClient::AwaitFinished(size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return finishedSignal_.wait_for(lock, limit, [&] { return finished_.size() >= count; });
}

void CurlWebClient::WorkerLoop() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Job>> running;
  std::vector<std::unique_ptr<Job>> arrived;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      arrived.swap(incoming_);
    }
    for (auto& job : arrived) {
      CURL* easy = curl_easy_init();
      if (!easy) {
        job->errorText[0] = '\0';
        // Without a handle there is no error text and no status, so the message comes from
        // curl_easy_strerror. The Job itself is freed by arrived.clear().
        Complete(*job, CURLE_OUT_OF_MEMORY);
        continue;
      }
      job->easy = easy;
      job->maxBytes = options_.maxBodyBytes;
      curl_easy_setopt(easy, CURLOPT_URL, job->request->url().c_str());
      curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorText);
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, job->post ? kPostSchemes : kGetSchemes);
      curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectSchemes);
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options_.maxRedirects);
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
      if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options_.stallBytesPerSecond);
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options_.stallSeconds);
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
      // Ends a transfer early when the server announces its length; OnBody catches bodies that
      // outgrow the limit unannounced.
      curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
      curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tidefang");
      if (job->post) {
        job->headers = curl_slist_append(nullptr, ("Content-Type: " + job->contentType).c_str());
        // No "Expect: 100-continue" handshake: servers that ignore it cost a second per upload.
        job->headers = curl_slist_append(job->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->postBody.size()));
        // curl keeps the pointer and does not copy, so postBody has to last as long as the
        // transfer. The explicit size lets the body contain NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job->postBody.data());
      }
      curl_multi_add_handle(multi, easy);
      running.push_back(std::move(job));
    }
    arrived.clear();

    int active = 0;
    curl_multi_perform(multi, &active);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* owner = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
      // Read out before the removal below, which makes msg invalid.
      const CURLcode code = msg->data.result;
      curl_multi_remove_handle(multi, msg->easy_handle);
      auto it = std::find_if(running.begin(), running.end(), [&](const auto& j) { return j.get() == owner; });
      TF_ASSERT(it != running.end(), "a finished transfer the worker did not start");
      // Complete still reads the status from the handle, so the Job, whose destructor frees that
      // handle, is erased afterwards.
      Complete(**it, code);
      running.erase(it);
    }
    // Sleeps until a socket is ready, a wake-up arrives or a second passes, if curl has no earlier
    // timeout. A wake-up sent while the worker was busy makes the next poll return at once, so
    // none is lost.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Stopping: whatever is still running or waiting is abandoned; the destructor answers it.
  for (auto& job : running) {
    curl_multi_remove_handle(multi, job->easy);
    curl_easy_cleanup(job->easy);
    job->easy = nullptr;
  }
  std::lock_guard lock(mutex_);
  for (auto& job : running) incoming_.push_back(std::move(job));
}

// Builds the response, image decoding included, before taking the lock, so a large picture does
// not hold up the main loop.
void CurlWebClient::Complete(Job& job, int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  WebResponse response;
  // Gives 0 where there was no HTTP answer, as for a file address, so such a body passes the check
  // against 400.
  if (job.easy) curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &response.status);
  if (code != CURLE_OK) {
    response.error = TransferError(job, code);
  } else if (response.status >= 400) {
    response.error = "HTTP " + std::to_string(response.status);
    // The body of an error page is kept as text, even when an image was asked for.
    response.text = std::move(job.received);
  } else if (job.request->body() == WebBody::Image) {
    DecodeInto(job.received, options_.maxImageSide, response);
  } else {
    response.text = std::move(job.received);
  }
  std::lock_guard lock(mutex_);
  finished_.push_back({std::move(job.request), std::move(response)});
  finishedSignal_.notify_all();
}

namespace {

// Hands finished responses over before anything of the frame runs, so routines waiting on a
// request resume in the same frame.
class WebDelivery : public EngineSystem {
 public:
  explicit WebDelivery(CurlWebClient& client) : client_(client) {}
  int Order() const override { return -900; }
  void BeginFrame(World&) override { client_.DeliverFinished(); }

 private:
  CurlWebClient& client_;
};

}  // namespace

void InstallWebClient(World& world, CurlWebClient& client) {
  world.SetService<WebClient>(&client);
  world.AddSystem<WebDelivery>(client);
}

}  // namespace tf::platform
