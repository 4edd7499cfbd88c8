/*
 * Converts pending adds to and from text in which every line can be checked on its own. Encoding
 * writes id, amount and escaped currency as a body, then appends a hash of that body; decoding
 * splits at newlines, compares the hash before it looks at the fields, and counts the lines it
 * drops. Escaping keeps spaces and newlines out of the currency, so the separators stay
 * unambiguous.
 */
#include "packages/coinstore/coin_journal.h"

#include <charconv>
#include <cstdio>
#include <unordered_set>

namespace tf {
namespace {

constexpr std::string_view kHeader = "tidefang coin journal 1";

// FNV-1a: catches torn and overwritten lines; the journal needs no defence against forgery.
std::uint32_t Check(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool Verbatim(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// Currency names may hold any bytes; escaped so a line is always four space-separated fields.
void AppendEscaped(std::string& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned char c : name) {
    // The percent sign is not verbatim either, so it becomes %25 and Unescape can read every % as
    // the start of an escape. "gold coin" becomes "gold%20coin".
    if (Verbatim(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (Verbatim(c)) {
      *out += static_cast<char>(c);
      continue;
    }
    // Two characters must follow the percent sign: in "a%2" it sits at index 1, and 1 + 2 reaches
    // the size of 3, so the text is refused.
    if (c != '%' || i + 2 >= in.size()) return false;
    const int hi = HexDigit(in[i + 1]);
    const int lo = HexDigit(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

template <typename T>
bool ParseWhole(std::string_view text, T* value, int base) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
  // from_chars stops quietly at the first character it cannot use, so the end is compared as well;
  // otherwise "12x" would pass as 12.
  return ec == std::errc() && end == text.data() + text.size();
}

std::string Hex(std::uint64_t v, int digits) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
  return buf;
}

// "<id> <amount> <currency> <check>", the check covering everything before its space.
bool ParseLine(std::string_view line, PendingAdd* add) {
  const std::size_t lastSpace = line.rfind(' ');
  if (lastSpace == std::string_view::npos) return false;
  const std::string_view body = line.substr(0, lastSpace);
  const std::string_view check = line.substr(lastSpace + 1);
  std::uint32_t stored = 0;
  // Hex pads the check to eight digits, so the length test refuses a shortened one even if it
  // would still parse.
  if (check.size() != 8 || !ParseWhole(check, &stored, 16) || stored != Check(body)) return false;

  const std::size_t first = body.find(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t second = body.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view id = body.substr(0, first);
  const std::string_view amount = body.substr(first + 1, second - first - 1);
  // Takes all that is left, so a stray space ends up in here and Unescape refuses it. An empty
  // currency is accepted.
  const std::string_view currency = body.substr(second + 1);
  return id.size() == 16 && ParseWhole(id, &add->id, 16) && ParseWhole(amount, &add->amount, 10) &&
         Unescape(currency, &add->currency);
}

}  // namespace

std::string EncodeCoinJournal(const std::vector<PendingAdd>& adds) {
  std::string out(kHeader);
  out += '\n';
  std::string body;
  for (const PendingAdd& add : adds) {
    body = Hex(add.id, 16);
    body += ' ';
    body += std::to_string(add.amount);
    body += ' ';
    AppendEscaped(body, add.currency);
    out += body;
    out += ' ';
    out += Hex(Check(body), 8);
    out += '\n';
  }
  return out;
}

CoinJournalContents DecodeCoinJournal(std::string_view text) {
  CoinJournalContents contents;
  std::unordered_set<std::uint64_t> seen;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still tried; its check decides whether it is whole.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The header is skipped wherever it appears and not required, so a journal that lost its first
    // line still yields its adds.
    if (line.empty() || line == kHeader) continue;
    PendingAdd add;
    if (!ParseLine(line, &add)) {
      ++contents.damagedLines;
      continue;
    }
    // Only lines that passed their check reach this set, so a damaged copy cannot displace a good
    // line with the same id. The first good one wins.
    if (!seen.insert(add.id).second) {
      ++contents.repeatedIds;
      continue;
    }
    contents.adds.push_back(std::move(add));
  }
  return contents;
}

}  // namespace tf
