// Reading a whole file into memory, as every reader of the programs does,
// with a bound on its size: a huge file is refused with a clear error instead
// of filling the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vortan {

// Far more than any file of the programs holds: the shipped pictures and
// levels are a few kilobytes each, the player's files and the settings less.
inline constexpr std::uintmax_t FILE_SIZE_LIMIT = std::uintmax_t{1} << 20;  // 1 MiB
// A recording holds every call a session made to its backend, about a
// megabyte for ten minutes of play; this leaves room for days.
inline constexpr std::uintmax_t RECORDING_SIZE_LIMIT = std::uintmax_t{256} << 20;  // 256 MiB

inline constexpr std::string_view ERROR_FILE_TOO_LARGE = "File too large";
inline constexpr std::string_view ERROR_FILE_ACCESS = "Path/File access error";

// The bytes of the file at `path`. ServiceError naming `name` (as the program
// spells it): "File not found" when there is nothing at the path, "Path/File
// access error" for a folder or anything else that is not a plain file (a
// pipe, a device: it is never waited for), "File too large" above `limit`
// bytes, and the
// system's text for any other failure (no permission, an I/O error).
std::string read_whole_file(const std::filesystem::path& path, const std::string& name,
                            std::uintmax_t limit = FILE_SIZE_LIMIT);

class ServiceError;
// Why a read of `name` by read_whole_file failed, in the words of a message
// that names the file itself ("FILE cannot be read (WHY)"): the error's text,
// and what its detail says of the file beyond its name ("Path/File access
// error: it is not a plain file", "File too large: it is larger than 1048576
// bytes", "Permission denied").
std::string read_failure_reason(const ServiceError& error, std::string_view name);

}  // namespace vortan
