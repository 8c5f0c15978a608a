// Case-insensitive lookup of the programs' file names under a folder.
#include "core/file_names.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vortan/services.hpp"

namespace vortan::detail {
namespace {

// Folds only the letters A to Z; every other byte stays as it is, so accented letters match only
// byte for byte.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// The entry of `folder` named `component` in any case; the exact spelling
// first, else the first match in name order so the choice is repeatable.
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder, const std::string& component) {
  std::error_code error;
  const std::filesystem::path exact = folder / component;
  // The exact spelling is tried first, which also spares listing the folder in the common case.
  if (std::filesystem::exists(exact, error)) return exact;
  std::optional<std::filesystem::path> best;
  std::filesystem::directory_iterator entries(folder, error);
  // A folder that cannot be listed counts as one without a match, not as a failure.
  if (error) return std::nullopt;
  for (const auto& entry : entries) {
    const std::string entry_name = entry.path().filename().string();
    // Keeps the smallest name in byte order, whatever order the folder is listed in: for "gfx",
    // "GFX" wins over "Gfx" because 'F' sorts before 'f'.
    if (same_name(entry_name, component) && (!best || entry_name < best->filename().string())) {
      best = entry.path();
    }
  }
  return best;
}

}  // namespace

std::string folded(std::string_view name) {
  std::string result(name);
  for (char& c : result) c = fold(c);
  return result;
}

// Splits at either separator: "GFX\SM.gfx" gives "GFX" and "SM.gfx". The result is never empty,
// which lets callers use back() without a check.
std::vector<std::string> name_components(std::string_view name) {
  std::vector<std::string> components;
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  const bool drive = name.size() >= 2 && name[1] == ':';
  std::string current;
  auto finish = [&] {
    if (current == "..") throw ServiceError("Bad file name", std::string(name));
    // Empty and "." components are dropped, so "GFX\\.\SM.gfx" gives the same two components as
    // "GFX\SM.gfx".
    if (!current.empty() && current != ".") components.push_back(current);
    current.clear();
  };
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      finish();
    } else if (c == '\0') {
      // The system calls take names that end at the first zero byte, so a name with one inside
      // would be cut short there.
      throw ServiceError("Bad file name", std::string(name));
    } else {
      current += c;
    }
  }
  finish();
  // The loop drops a leading separator like any other, so an absolute name is recognised only by
  // the flag taken before it. A drive such as "C:game.dat" is refused even without a separator,
  // and "." fails because no component remains.
  if (absolute || drive || components.empty()) throw ServiceError("Bad file name", std::string(name));
  return components;
}

std::optional<std::filesystem::path> find_path(const std::filesystem::path& base,
                                               const std::vector<std::string>& components) {
  std::filesystem::path current = base;
  for (const std::string& component : components) {
    // Each level settles on one entry, and the next component is looked up only inside it.
    auto next = find_entry(current, component);
    if (!next) return std::nullopt;
    current = *next;
  }
  return current;
}

std::filesystem::path path_for_writing(const std::filesystem::path& base, const std::vector<std::string>& components,
                                       std::string_view name) {
  std::filesystem::path current = base;
  // Stops before the last component, which is the file itself; for a single component the loop
  // does not run and the file goes directly into the base folder.
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    auto next = find_entry(current, components[i]);
    if (!next) {
      next = current / components[i];
      std::error_code error;
      std::filesystem::create_directory(*next, error);
      if (error) throw ServiceError(error.message(), std::string(name));
    }
    current = *next;
  }
  const auto existing = find_entry(current, components.back());
  return existing ? *existing : current / components.back();
}

}  // namespace vortan::detail
