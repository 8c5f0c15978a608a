/*
 * Reads and writes whole files for tests. The writers and the whole-file reader use binary
 * streams, so line ends pass through unchanged, and the CR LF writer and the folder listing are
 * built on them.
 */
#include "tests/support/files.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vortan::test_support {

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // This one check also covers a file that did not open, since the stream stays failed through the
  // write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_crlf_file(const std::filesystem::path& path, const std::string& text) {
  std::string bytes;
  for (char c : text) {
    // Text that already holds "\r\n" comes out as "\r\r\n", so callers pass bare "\n".
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  write_file(path, bytes);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Only regular files get an entry, so an empty folder leaves no trace in the map.
    if (entry.is_regular_file()) contents[entry.path().lexically_relative(folder).string()] = read_file(entry.path());
  }
  return contents;
}

}  // namespace vortan::test_support
