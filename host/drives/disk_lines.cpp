// Quoting and reading the words of disk lines, and the names of the drives' failures.
#include "host/drives/disk_lines.hpp"

#include <array>
#include <stdexcept>

namespace pixboard {
namespace {

// Entry i names the DriveFailure whose value is i: failureName() indexes with the value and
// failureNamed() casts the index back. A failure added to the enum needs its name at the same
// position here.
constexpr std::array<std::string_view, 12> failureNames = {
    "none",   "missing", "not-regular",   "bad-path", "name-too-long", "refused",
    "locked", "full",    "too-many-open", "io-error", "not-ready",     "other"};

// Returns -1 for anything but a hex digit, which diskTokens() tests before it combines two digits.
// Lower case is read too, though quotedText() writes upper case.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

[[noreturn]] void malformed(const std::string& message) {
  throw std::invalid_argument("disk line: " + message);
}

}  // namespace

std::string quotedText(std::string_view bytes) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string text = "\"";
  for (const char c : bytes) {
    // Unsigned, since a plain char may be negative from 0x80 up and would then index outside
    // `hex`. Byte 0xE9 gives hex[14] and hex[9], written \xE9.
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (code < 0x20 || code > 0x7E || c == '<' || c == '>') {
      text += "\\x";
      text += hex[code >> 4];
      text += hex[code & 15];
    } else {
      text += c;
    }
  }
  return text + "\"";
}

std::vector<DiskToken> diskTokens(std::string_view text) {
  std::vector<DiskToken> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    DiskToken token;
    if (text[at] != '"') {
      // Without a further space find() gives npos, and min() cuts that to the end of the text.
      const std::size_t end = std::min(text.find(' ', at), text.size());
      token.text = text.substr(at, end - at);
      at = end;
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    // Starts past the opening quote and leaves `at` just past the closing one. An empty quoted
    // word still makes a token.
    for (++at;; ++at) {
      if (at >= text.size()) {
        malformed("a quote is not closed");
      }
      const char c = text[at];
      if (c == '"') {
        ++at;
        break;
      }
      if (c != '\\') {
        token.text += c;
        continue;
      }
      // A backslash that ends the text yields '\0', which matches no escape and so ends in
      // malformed().
      const char escaped = ++at < text.size() ? text[at] : '\0';
      if (escaped == 'r' || escaped == 'n') {
        token.text += escaped == 'r' ? '\r' : '\n';
      } else if (escaped == '"' || escaped == '\\') {
        token.text += escaped;
      } else if (escaped == 'x' && at + 2 < text.size() && hexDigit(text[at + 1]) >= 0 &&
                 hexDigit(text[at + 2]) >= 0) {
        token.text += static_cast<char>(hexDigit(text[at + 1]) * 16 + hexDigit(text[at + 2]));
        // Moves to the second digit; the loop's ++at then steps past it. \x3C adds 3 * 16 + 12 =
        // 60, a '<'.
        at += 2;
      } else {
        malformed("a bad escape in a quoted word");
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::string_view failureName(DriveFailure failure) {
  return failureNames[static_cast<std::size_t>(failure)];
}

std::optional<DriveFailure> failureNamed(std::string_view name) {
  for (std::size_t i = 0; i < failureNames.size(); ++i) {
    if (failureNames[i] == name) {
      return static_cast<DriveFailure>(i);
    }
  }
  return std::nullopt;
}

std::size_t questionWords(std::string_view operation) {
  if (operation == "root" || operation == "cwd" || operation == "data") {
    return 0;
  }
  // An operation not named here counts as having one path.
  return operation == "list" ? 2 : 1;
}

std::string diskQuestion(std::string_view operation, std::string_view path,
                         std::optional<std::string_view> pattern) {
  std::string question(operation);
  if (questionWords(operation) > 0) {
    // An empty path is still written, as "", so the number of words stays what questionWords()
    // says.
    question += " " + quotedText(path);
  }
  if (pattern) {
    question += " " + quotedText(*pattern);
  }
  return question;
}

}  // namespace pixboard
