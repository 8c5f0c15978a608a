// Small text helpers of the launcher's "key = value" files (the settings, the
// level packs).
#pragma once

#include <string>
#include <string_view>

namespace vortan::launcher {

// The text without the blanks, tabs and carriage returns around it.
inline std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The text with its capital letters A to Z made small.
inline std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

}  // namespace vortan::launcher
