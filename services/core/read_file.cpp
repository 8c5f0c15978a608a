#include "vortan/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vortan/services.hpp"

namespace vortan {
namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
  int number = -1;
  ~Descriptor() {
    if (number >= 0) ::close(number);
  }
};

}  // namespace

std::string read_whole_file(const std::filesystem::path& path, const std::string& name, std::uintmax_t limit) {
  // Opened without waiting: a pipe in a file's place would otherwise hold the
  // program at the open until something writes into it.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.number < 0) {
    if (errno == ENOENT) throw ServiceError(std::string(ERROR_FILE_NOT_FOUND), name);
    throw ServiceError(std::strerror(errno), name);
  }
  struct stat status {};
  if (::fstat(file.number, &status) != 0) throw ServiceError(std::strerror(errno), name);
  if (S_ISDIR(status.st_mode)) throw ServiceError(std::string(ERROR_FILE_ACCESS), name + " is a folder");
  // A pipe, a device or a socket never ends, or ends anywhere: only a plain
  // file holds a program's data.
  if (!S_ISREG(status.st_mode)) throw ServiceError(std::string(ERROR_FILE_ACCESS), name + " is not a plain file");
  const auto too_large = [&] {
    return ServiceError(std::string(ERROR_FILE_TOO_LARGE),
                        name + " is larger than " + std::to_string(limit) + " bytes");
  };
  if (static_cast<std::uintmax_t>(status.st_size) > limit) throw too_large();
  // Read in pieces, counting, so a file that grows is stopped at the bound
  // too.
  std::string data;
  char piece[65536];
  for (;;) {
    const ssize_t count = ::read(file.number, piece, sizeof piece);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw ServiceError(std::strerror(errno), name);
    }
    if (count == 0) break;
    if (data.size() + static_cast<std::size_t>(count) > limit) throw too_large();
    data.append(piece, static_cast<std::size_t>(count));
  }
  return data;
}

std::string read_failure_reason(const ServiceError& error, std::string_view name) {
  const std::string& detail = error.detail();
  if (detail.size() > name.size() + 1 && detail.starts_with(name) && detail[name.size()] == ' ') {
    return error.text() + ": it " + detail.substr(name.size() + 1);
  }
  return error.text();
}

}  // namespace vortan
