// Which addresses reach the system's opener: https with a plain host, mail links only through
// their own call, and nothing with spaces or control characters.

#include "engine/platform/open_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace tf::platform {
namespace {

// Checks which addresses OpenUrl and OpenMailLink pass on to the installed opener and which they
// refuse with a logged reason. RecordingOpener takes the opener's place for its lifetime, notes
// what arrives and reports success, so a false result comes from the check itself.
// ExpectOpenedOrRefused runs a table of addresses through one of the two calls, and two further
// tests cover the escaped log text and a run with no opener.
class RecordingOpener {
 public:
  RecordingOpener()
      : previous_(SetUrlOpener([this](std::string_view url) {
          opened.emplace_back(url);
          return true;
        })) {}
  ~RecordingOpener() { SetUrlOpener(std::move(previous_)); }
  std::vector<std::string> opened;

 private:
  UrlOpener previous_;
};

struct Address {
  std::string text;
  const char* reason;  // null: opened
};

void ExpectOpenedOrRefused(const std::vector<Address>& cases, bool (*open)(std::string_view)) {
  for (const Address& c : cases) {
    SCOPED_TRACE(c.text);
    // Capture and recorder are made anew for each row, so the counts below start at zero and a row
    // can't pass on a line or an address left by the one before.
    const log::Capture logs;
    RecordingOpener opener;
    const bool opened = open(c.text);
    if (!c.reason) {
      EXPECT_TRUE(opened);
      // The whole list is compared, so the opener must have been called exactly once and with the
      // address unchanged.
      EXPECT_EQ(opener.opened, std::vector<std::string>{c.text});
      EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
    } else {
      EXPECT_FALSE(opened);
      EXPECT_TRUE(opener.opened.empty());
      // On failure this prints the first captured line, which shows the reason that was logged
      // instead of the expected one.
      EXPECT_TRUE(logs.Contains(c.reason, LogLevel::Warning)) << (logs.Lines().empty() ? "" : logs.Lines()[0].text);
    }
  }
}

TEST(OpenUrl, OnlyHttpsWithAPlainHostReachesTheOpener) {
  const char* https = "only https:// addresses are opened";
  const char* unsafe = "a space, a control character or a byte outside ASCII";
  const char* noHost = "it has no host";
  const char* badHost = "its host may only have letters, digits, '-' and '.'";
  // The expected reasons also pin the order of the checks. A Cyrillic letter inside the host is
  // reported as a byte outside ASCII, not as a bad host, and ":443" with nothing before it as a
  // missing host. The row with a zero byte passes its length, 8 + 17 + 1 + 2 = 28, because a plain
  // literal would end at the zero and lose the part under test.
  ExpectOpenedOrRefused(
      {
          {"https://store.example.com", nullptr},
          {"https://store.example.com/", nullptr},
          {"https://store.example.com/store/apps/details?id=com.tide%20fang%26x%3D1", nullptr},
          {"https://a-b.example.com:8443/x#part", nullptr},
          {"https://localhost?q=1", nullptr},
          {"http://store.example.com", https},
          {"HTTPS://store.example.com", https},
          {"file:///etc/passwd", https},
          {"javascript:alert(1)", https},
          {"mailto:someone@example.com", https},
          {"store.example.com", https},
          {"", https},
          {"https://", noHost},
          {"https:///path", noHost},
          {"https://?q", noHost},
          {"https://#x", noHost},
          {"https://:443/", noHost},
          {"https://user@evil.example", badHost},
          {"https://store.example.com@evil.example/", badHost},
          {"https://evil.example\\@store.example.com", badHost},
          {"https://store.example.com%2F@evil", badHost},
          {"https://.../", badHost},
          {"https://host:/x", "its port is not a number"},
          {"https://host:44x3/", "its port is not a number"},
          {"https://host:123456/", "its port is not a number"},
          {"https://store.example.com/a b", unsafe},
          {"https://store.example.com/\n/x", unsafe},
          {"https://store.example.com/\r", unsafe},
          {"https://store.example.com/\t", unsafe},
          {std::string("https://store.example.com/\0x", 28), unsafe},
          {"https://store.example.com/\x7F", unsafe},
          {"https://st\xD0\xBEre.example.com/", unsafe},  // a Cyrillic "o"
      },
      &OpenUrl);
}

TEST(OpenUrl, MailLinksOpenOnlyThroughTheirOwnCall) {
  const char* noAddress = "it has no address of the form name@host";
  ExpectOpenedOrRefused(
      {
          {"mailto:someone@example.com", nullptr},
          {"mailto:someone@example.com?subject=Tidefang%20feedback", nullptr},
          {"https://store.example.com", "it does not start with mailto:"},
          {"MAILTO:someone@example.com", "it does not start with mailto:"},
          {"mailto:", noAddress},
          {"mailto:someone", noAddress},
          {"mailto:@example.com", noAddress},
          {"mailto:someone@", noAddress},
          {"mailto:a@b@example.com", noAddress},
          {"mailto:?to=someone@example.com", noAddress},
          {"mailto:some one@example.com", "a space, a control character"},
          {"mailto:someone@example.com\n?bcc=x@y", "a space, a control character"},
      },
      &OpenMailLink);
}

TEST(OpenUrl, RefusalsLogControlCharactersEscaped) {
  const log::Capture logs;
  // With a recorder that returns true in place, the false below can only mean a refusal.
  RecordingOpener opener;
  EXPECT_FALSE(OpenUrl("https://store.example.com/\nfake log line"));
  ASSERT_EQ(logs.Lines().size(), 1u);
  EXPECT_EQ(logs.Lines()[0].text.find('\n'), std::string::npos);
  EXPECT_TRUE(logs.Contains("'https://store.example.com/\\x0Afake log line'"));
}

TEST(OpenUrl, WithoutAnOpenerAnAcceptedAddressIsOnlyLogged) {
  // The opener is shared by all tests, so the one taken out here is put back on the last line.
  const UrlOpener none = SetUrlOpener({});
  const log::Capture logs;
  EXPECT_FALSE(OpenUrl("https://store.example.com/x"));
  EXPECT_FALSE(OpenMailLink("mailto:someone@example.com"));
  EXPECT_TRUE(logs.Contains("no browser in this run; would open https://store.example.com/x", LogLevel::Info));
  EXPECT_TRUE(logs.Contains("would open mailto:someone@example.com", LogLevel::Info));
  // Having no opener is not a refusal: the calls return false, yet log at Info only.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
  SetUrlOpener(none);
}

}  // namespace
}  // namespace tf::platform
