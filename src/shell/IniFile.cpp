/*
 * Looks up one key of one section in ini-style text, where section names and keys compare
 * case-insensitively and values are trimmed. ReadIniString reads the file first and treats any
 * file error as "not set". ReadIniInteger builds on it and falls back to a default.
 */
#include "shell/IniFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "data/FileAccess.h"

namespace {
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // A line of only whitespace gives an empty string rather than a substring.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::optional<std::string> ReadIniString(const std::filesystem::path& file, const std::string& section,
                                         const std::string& key) {
  std::string text;
  try {
    text = ReadRegularTextFile(file, kMaxTextFileBytes);
  } catch (const EKelFileError&) {
    return std::nullopt;  // a missing or unusable file holds no settings
  }
  return FindIniString(text, section, key);
}

std::optional<std::string> FindIniString(const std::string& text, const std::string& section, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    // A ';' counts as a comment only at the start of a trimmed line. After "a=1 ;x" the value is
    // "1 ;x".
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // A header with no ']' ends the current section, and so does any other section name. A
      // section that appears twice is searched again each time it opens.
      inSection = close != std::string::npos && EqualsIgnoringCase(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    const auto equals = line.find('=');
    // The first matching key wins, and a line with no '=' is skipped.
    if (inSection && equals != std::string::npos && EqualsIgnoringCase(Trim(line.substr(0, equals)), key))
      return Trim(line.substr(equals + 1));
  }
  return std::nullopt;
}

int ReadIniInteger(const std::filesystem::path& file, const std::string& section, const std::string& key,
                   int defaultValue) {
  const auto text = ReadIniString(file, section, key);
  if (!text) return defaultValue;
  int value = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The whole trimmed value must be a number in int range. "42" gives 42, while "4x" or an
  // overflowing value gives the default.
  return ec == std::errc() && ptr == end ? value : defaultValue;
}
