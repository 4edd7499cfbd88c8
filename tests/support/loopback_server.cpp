/*
 * Serves canned HTTP answers to tests from background threads, and makes the throwaway certificate
 * for TLS. The constructor opens the listening socket and starts AcceptLoop, which hands each
 * accepted socket to a thread running Serve; that reads one request, records it and writes the
 * matching route's answer. Routes, recorded requests, open sockets and the stop flag are shared
 * under one mutex, and changed_ wakes both tests waiting for requests and threads pausing in an
 * answer. Stop has to join the threads before the descriptors and the TLS context are released.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <strings.h>

namespace tf::test {
namespace {

// Gives an empty string when the writer fails. The memory belongs to the BIO, so the text is
// copied out before BIO_free.
std::string PemOf(int (*write)(BIO*, void*), void* object) {
  BIO* bio = BIO_new(BIO_s_mem());
  std::string pem;
  if (write(bio, object) == 1) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    pem.assign(data, static_cast<size_t>(size));
  }
  BIO_free(bio);
  return pem;
}

int WriteCertificate(BIO* bio, void* x) { return PEM_write_bio_X509(bio, static_cast<X509*>(x)); }
int WriteKey(BIO* bio, void* k) {
  return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is freed here whether or not it was added.
bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool added = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return added;
}

// The context takes its own references to the certificate and key, so the local ones are released
// on both paths. Empty PEM texts fail to parse and end in the error; on success the caller owns
// the context.
void* MakeTlsContext(const TestCertificate& c, std::string& error) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  BIO* certBio = BIO_new_mem_buf(c.certificatePem.data(), static_cast<int>(c.certificatePem.size()));
  BIO* keyBio = BIO_new_mem_buf(c.privateKeyPem.data(), static_cast<int>(c.privateKeyPem.size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  const bool ok = ctx && cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(ctx, key) == 1 && SSL_CTX_check_private_key(ctx) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!ok) {
    error = "cannot set up TLS with the test certificate";
    SSL_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// One connection, plain or TLS.
class Connection {
 public:
  // The descriptor is only borrowed: SSL_set_fd does not make SSL_free close it, and the
  // connection thread closes it after Serve returns.
  Connection(int fd, SSL_CTX* tls) : fd_(fd) {
    if (tls) {
      ssl_ = SSL_new(tls);
      SSL_set_fd(ssl_, fd);
    }
  }
  ~Connection() {
    if (ssl_) {
      // OpenSSL does not allow SSL_shutdown on a connection whose handshake has not completed.
      if (handshaken_) SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
  }
  bool Handshake() {
    if (!ssl_) return true;
    handshaken_ = SSL_accept(ssl_) == 1;
    return handshaken_;
  }
  long Read(char* buffer, size_t size) {
    if (ssl_) return SSL_read(ssl_, buffer, static_cast<int>(size));
    return ::recv(fd_, buffer, size, 0);
  }
  bool Write(const char* data, size_t size) {
    while (size > 0) {
      // One call may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL covers the plain
      // path only; SSL_write relies on SIGPIPE being ignored for the process.
      const long sent = ssl_ ? SSL_write(ssl_, data, static_cast<int>(size)) : ::send(fd_, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool handshaken_ = false;
};

// Starts at the first line break, so the request line is skipped, and compares names without
// regard to case. For "Content-Length: 12" the name is 14 long, line[14] is the colon, and the
// value is taken from position 16. A missing header gives an empty string.
std::string HeaderValue(const std::string& head, const char* name) {
  const size_t length = std::strlen(name);
  size_t at = head.find("\r\n");
  while (at != std::string::npos && at + 2 < head.size()) {
    const size_t start = at + 2;
    const size_t end = head.find("\r\n", start);
    const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.size() > length && line[length] == ':' && strncasecmp(line.c_str(), name, length) == 0) {
      size_t v = length + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      return line.substr(v);
    }
    at = end;
  }
  return "";
}

}  // namespace

TestCertificate MakeSelfSignedCertificate(const std::string& organisation, const std::string& names) {
  TestCertificate out;
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    // Version numbers count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    // The mask keeps the serial non-negative and within 31 bits; one organisation gets the same
    // serial throughout a program run.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::hash<std::string>{}(organisation) & 0x7fffffff));
    // Starting an hour in the past tolerates a small clock difference.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(organisation.c_str()), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // The order matters: the "hash" key identifier is computed from the public key set above, and
    // signing comes last because the signature covers all the extensions.
    ok = AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
         AddExtension(cert, NID_subject_key_identifier, "hash") &&
         AddExtension(cert, NID_subject_alt_name, names.c_str()) &&
         X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    out.certificatePem = PemOf(WriteCertificate, cert);
    out.privateKeyPem = PemOf(WriteKey, key);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

LoopbackServer::LoopbackServer(const TestCertificate* certificate) {
  std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-body must not end the test program
  if (certificate) {
    tls_ = MakeTlsContext(*certificate, error_);
    if (!tls_) return;
  }
  // Stop writes to this pipe to wake the accept thread, which otherwise waits in poll without a
  // time limit.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    error_ = "no pipe";
    return;
  }
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    error_ = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return;
  }
  // Set only once every socket call has succeeded, since ok() tests this field. The thread starts
  // last, when all it reads is in place.
  listener_ = fd;
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  // Threads must be gone before the closes below, or they could use a descriptor number that has
  // since been given to something else.
  Stop();
  if (listener_ >= 0) ::close(listener_);
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
  SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Route(const std::string& path, LoopbackRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::vector<ReceivedRequest> LoopbackServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool LoopbackServer::AwaitReceived(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The condition looks only at the count, so stopping the server does not cut this wait short.
  return changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
}

void LoopbackServer::Stop() {
  {
    // AcceptLoop checks the flag under the same mutex before it registers a socket, so a
    // connection is either shut down here or turned away there. The sockets are shut down, not
    // closed, because their threads still use them.
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    // Reads and handshakes blocked on a connection end at once.
    for (int fd : openConnections_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  if (wakeWrite_ >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(wakeWrite_, &byte, 1);
  }
  // The accept thread goes first because it alone adds to connections_. The mutex must be free
  // during the joins, since each connection thread takes it to unregister its socket.
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& t : connections_) t.join();
  connections_.clear();
}

bool LoopbackServer::Pause(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, d, [&] { return stopping_; });
}

void LoopbackServer::AcceptLoop() {
  for (;;) {
    // When a signal interrupts poll, revents still hold these zeros and the loop polls again.
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    // Checked before the listener, so a stop wins over a connection that is waiting.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    timeval limit{5, 0};  // a client that never speaks cannot hold a connection thread for ever
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    // Registered before the thread starts, so the erase at its end finds the entry.
    openConnections_.push_back(fd);
    connections_.emplace_back([this, fd] {
      Serve(fd);
      std::lock_guard inner(mutex_);
      // Erasing and closing under one lock keeps Stop from shutting down a number that has already
      // been reused.
      openConnections_.erase(std::find(openConnections_.begin(), openConnections_.end(), fd));
      ::close(fd);
    });
  }
}

void LoopbackServer::Serve(int fd) {
  Connection connection(fd, static_cast<SSL_CTX*>(tls_));
  if (!connection.Handshake()) return;

  std::string data;
  char buffer[16 * 1024];
  size_t headEnd = std::string::npos;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const long n = connection.Read(buffer, sizeof buffer);
    // Ends on a closed connection, an error or the receive timeout, and also once more than 1 MiB
    // has arrived without a complete head.
    if (n <= 0 || data.size() > 1 << 20) return;
    data.append(buffer, static_cast<size_t>(n));
  }
  const std::string head = data.substr(0, headEnd);
  // Without the header the text is empty and atoll gives 0, so no further body is awaited.
  const size_t length = static_cast<size_t>(std::atoll(HeaderValue(head, "Content-Length").c_str()));
  std::string body = data.substr(headEnd + 4);
  while (body.size() < length) {
    const long n = connection.Read(buffer, sizeof buffer);
    if (n <= 0) return;
    body.append(buffer, static_cast<size_t>(n));
  }
  ReceivedRequest request;
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "GET" and the two characters "/a". A
  // query string stays part of the path, so a route must include it to match.
  const size_t firstSpace = head.find(' ');
  const size_t secondSpace = head.find(' ', firstSpace + 1);
  request.method = head.substr(0, firstSpace);
  request.path = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  request.contentType = HeaderValue(head, "Content-Type");
  request.body = std::move(body);

  LoopbackRoute route;
  {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(request.path);
    if (it != routes_.end()) route = it->second;
    else route = LoopbackRoute{.status = 404, .body = "no route"};
    // Recorded before any delay, so a test can await the request while its answer is still held
    // back.
    received_.push_back(request);
  }
  changed_.notify_all();

  if (!Pause(route.delayBeforeHeaders)) return;
  std::string header = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
  header += "Content-Type: " + route.contentType + "\r\nConnection: close\r\n";
  if (route.sendLength) header += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
  for (const auto& [name, value] : route.headers) header += name + ": " + value + "\r\n";
  header += "\r\n";
  if (!connection.Write(header.data(), header.size())) return;

  const size_t stallAt = route.stallAfterBytes.value_or(route.body.size());
  size_t sent = 0;
  while (sent < std::min(stallAt, route.body.size())) {
    if (sent > 0 && !Pause(route.delayBetweenPieces)) return;
    // With a body of 10 bytes, pieces of 4 and a stall after 7, this sends 4 and then 3. The
    // length header still says 10, so the client keeps waiting. pieceBytes must be above zero, or
    // sent would never grow.
    const size_t piece = std::min({route.pieceBytes, stallAt - sent, route.body.size() - sent});
    if (!connection.Write(route.body.data() + sent, piece)) return;
    sent += piece;
  }
  if (route.stallAfterBytes) Pause(std::chrono::hours(1));  // silent until the server stops
}

}  // namespace tf::test
