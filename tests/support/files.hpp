// Files a test writes before a run and reads after it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vortan::test_support {

// Writes `bytes` exactly as given, making the folders on the way; throws
// std::runtime_error when it cannot.
void write_file(const std::filesystem::path& path, const std::string& bytes);
// Writes `text` with each "\n" turned into the CR LF line end of the game's
// files ("1\n" becomes "1\r\n").
void write_crlf_file(const std::filesystem::path& path, const std::string& text);
// The bytes of a file; throws std::runtime_error when there is none.
std::string read_file(const std::filesystem::path& path);
// The lines of a text file without their "\n"; none when there is no file.
std::vector<std::string> read_lines(const std::filesystem::path& path);

// Every file under the folder, by its path relative to it, with its bytes,
// for comparing a folder before and after a run.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder);

}  // namespace vortan::test_support
