#include "vortan/file_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file_names.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

[[noreturn]] void fail(int error_number, const std::string& what) {
  throw ServiceError(std::strerror(error_number), what);
}

// Forces a folder's list of names to the disk, so a new name survives a crash
// of the machine. File systems that cannot sync a folder say so with EINVAL;
// there is nothing more to do then.
void sync_folder(const std::filesystem::path& folder, const std::string& what) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) fail(errno, what);
  const int result = ::fsync(descriptor);
  const int error_number = errno;
  ::close(descriptor);
  if (result != 0 && error_number != EINVAL) fail(error_number, what);
}

// Forces a folder and every folder inside it to the disk.
void sync_folder_tree(const std::filesystem::path& folder, const std::string& what) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (entry.is_directory(error) && !entry.is_symlink(error)) sync_folder(entry.path(), what);
  }
  if (error) fail(error.value(), what);
  sync_folder(folder, what);
}

// Exchanges the names of two folders in one step; false, with errno, where
// the file system (or the system) cannot.
bool exchange_names(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(__linux__) && defined(SYS_renameat2)
  constexpr unsigned EXCHANGE = 1U << 1;  // RENAME_EXCHANGE
  return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), EXCHANGE) == 0;
#else
  (void)a;
  (void)b;
  errno = ENOSYS;
  return false;
#endif
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> find_file(const std::filesystem::path& base, std::string_view name) {
  return detail::find_path(base, detail::name_components(name));
}

std::filesystem::path path_for_writing(const std::filesystem::path& base, std::string_view name) {
  return detail::path_for_writing(base, detail::name_components(name), name);
}

void write_file_safely(const std::filesystem::path& base, std::string_view name, std::string_view bytes,
                       std::string_view temporary_stem) {
  const std::filesystem::path target = path_for_writing(base, name);
  const std::string stem =
      temporary_stem.empty() ? target.filename().string() : detail::name_components(temporary_stem).back();
  std::string pattern = (target.parent_path() / (stem + std::string(TEMPORARY_TAIL) + "XXXXXX")).string();
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) fail(errno, target.string());
  const std::string temporary_path(temporary.data());
  // mkostemp makes the file for its owner alone: the new file keeps the
  // permissions of the one it replaces, and a new one gets those any other
  // new file of the player gets.
  struct stat old_status {};
  mode_t mode = 0;
  if (::stat(target.c_str(), &old_status) == 0) {
    mode = old_status.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Whatever the mask, the player reads and writes back his own files (the
  // browser's file system reports a mask of 0777).
  mode |= S_IRUSR | S_IWUSR;
  int error_number = 0;
  if (::fchmod(descriptor, mode) != 0 || !write_all(descriptor, bytes) || ::fsync(descriptor) != 0) {
    error_number = errno;
  }
  if (::close(descriptor) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && std::rename(temporary_path.c_str(), target.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    std::remove(temporary_path.c_str());
    fail(error_number, target.string());
  }
  sync_folder(target.parent_path(), target.string());
}

void remove_left_temporaries(const std::filesystem::path& base, std::string_view name) {
  const std::vector<std::string> components = detail::name_components(name);
  std::filesystem::path folder = base;
  if (components.size() > 1) {
    std::vector<std::string> folders(components.begin(), components.end() - 1);
    const auto found = detail::find_path(base, folders);
    if (!found) return;
    folder = *found;
  }
  const std::string prefix = detail::folded(components.back() + std::string(TEMPORARY_TAIL));
  constexpr std::size_t UNIQUE_LETTERS = 6;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string entry_name = entry.path().filename().string();
    if (entry_name.size() == prefix.size() + UNIQUE_LETTERS && detail::folded(entry_name).rfind(prefix, 0) == 0 &&
        entry.is_regular_file(error)) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

void replace_folder_safely(const std::filesystem::path& replacement, const std::filesystem::path& target,
                           const std::filesystem::path& set_aside) {
  const std::string what = target.string();
  sync_folder_tree(replacement, what);
  std::error_code error;
  std::filesystem::path old = replacement;
  if (!exchange_names(replacement, target)) {
    // EINVAL: the file system cannot exchange; ENOSYS: the system cannot.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) fail(errno, what);
    std::filesystem::remove_all(set_aside, error);
    if (std::rename(target.c_str(), set_aside.c_str()) != 0) fail(errno, what);
    if (std::rename(replacement.c_str(), target.c_str()) != 0) {
      const int error_number = errno;
      std::rename(set_aside.c_str(), target.c_str());
      fail(error_number, what);
    }
    old = set_aside;
  }
  sync_folder(target.parent_path(), what);
  std::filesystem::remove_all(old, error);
}

void put_back_folder(const std::filesystem::path& target, const std::filesystem::path& set_aside) {
  std::error_code error;
  if (!std::filesystem::is_directory(set_aside, error)) return;
  const bool there = std::filesystem::exists(target, error);
  if (error) return;  // not known: both are left as they are
  if (!there) {
    if (std::rename(set_aside.c_str(), target.c_str()) != 0) fail(errno, target.string());
    sync_folder(target.parent_path(), target.string());
    return;
  }
  std::filesystem::remove_all(set_aside, error);
}

FolderLock::FolderLock(const std::filesystem::path& folder, const std::function<void(const std::string&)>& waiting) {
  descriptor_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) fail(errno, folder.string());
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) {
    const std::string message =
        "another Vortan program is writing the files in " + folder.string() + "; waiting for it";
    if (waiting) {
      waiting(message);
    } else {
      std::fprintf(stderr, "vortan: %s\n", message.c_str());
    }
    while (::flock(descriptor_, LOCK_EX) != 0) {
      if (errno != EINTR) break;
    }
    return;
  }
  // A file system without locks (some network folders): writing goes on as
  // before, each file still replaced in one step.
}

FolderLock::~FolderLock() {
  if (descriptor_ < 0) return;
  // Let go of the lock before closing, so that it is free whatever close
  // reports: the same program takes it again for its next write, and a lock
  // it still held would make it wait for itself.
  ::flock(descriptor_, LOCK_UN);
  ::close(descriptor_);
}

}  // namespace vortan
