// Sequential text files: opening, writing, closing, deleting and renaming.
#include <cerrno>
#include <cstring>

#include "core/file_names.hpp"
#include "core/file_table.hpp"
#include "core/internal.hpp"
#include "vortan/backend.hpp"
#include "vortan/read_file.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

constexpr int HIGHEST_FILE_NUMBER = 255;

[[noreturn]] void system_error(int error_number, std::string_view name) {
  throw ServiceError(std::strerror(error_number), std::string(name));
}

[[noreturn]] void not_found(std::string_view name) {
  throw ServiceError(std::string(ERROR_FILE_NOT_FOUND), std::string(name));
}

// Every file number passes through here before it is used as a key of the open files, so fractions
// are rounded first and the range is checked on the result: 1 to 255 are accepted, 0 and 256 are
// refused.
int file_number_of(double value) {
  const int number = round_to_int(value);
  if (number < 1 || number > HIGHEST_FILE_NUMBER) {
    throw ServiceError("Bad file number", detail::describe("file", value));
  }
  return number;
}

// The working directory comes first, so a player's own copy of a file hides the shipped one of the
// same name. The data directory is only a fallback for reading; writing, deleting and renaming
// look in the working directory alone.
std::optional<std::filesystem::path> find_for_reading(const FilePlaces& places, std::string_view name) {
  const auto components = detail::name_components(name);
  if (auto found = detail::find_path(places.working_directory, components)) return found;
  if (!places.data_directory.empty()) return detail::find_path(places.data_directory, components);
  return std::nullopt;
}

bool is_plain_file(const std::filesystem::path& path) {
  std::error_code error;
  // With an error code the check does not throw; a path that cannot be examined counts as no plain
  // file.
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// The reference points into the map and stays valid while other files are opened or closed, but
// not after this number is closed.
OpenFile& Services::Files::entry(double file_number, bool writing) {
  const int number = file_number_of(file_number);
  const auto it = open.find(number);
  if (it == open.end()) throw ServiceError("Bad file number", "file " + std::to_string(number) + " is not open");
  if (it->second.writing != writing) throw ServiceError("Bad file mode", it->second.name);
  return it->second;
}

void Services::open_for_reading(std::string_view name, double file_number) {
  const int number = file_number_of(file_number);
  if (files_->open.count(number) != 0) throw ServiceError("File already open", std::string(name));
  const auto path = find_for_reading(places_, name);
  if (!path) not_found(name);
  OpenFile file;
  // The whole file is read now and no stream is kept, so later changes on the disk do not reach
  // the reader, and closing the number only drops the entry.
  file.reader.emplace(read_whole_file(*path, std::string(name)), std::string(name));
  file.name = std::string(name);
  file.path = *path;
  files_->open.emplace(number, std::move(file));
}

void Services::open_for_writing(std::string_view name, double file_number) {
  const int number = file_number_of(file_number);
  // Checked before the file is opened, because opening it for writing empties it: a number already
  // in use must leave the named file as it was.
  if (files_->open.count(number) != 0) throw ServiceError("File already open", std::string(name));
  const auto path = detail::path_for_writing(places_.working_directory, detail::name_components(name), name);
  // Binary mode, so the "\r\n" that write_line adds reaches the file unchanged on any system.
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (stream == nullptr) system_error(errno, name);
  OpenFile file;
  file.name = std::string(name);
  file.path = path;
  file.writing = true;
  file.stream = stream;
  files_->open.emplace(number, std::move(file));
}

// Empty when the number is not open or is open for writing, since only a reader counts lines; a
// number out of range still throws.
std::string Services::file_position(double file_number) const {
  const auto it = files_->open.find(file_number_of(file_number));
  if (it == files_->open.end()) return {};
  if (!it->second.reader) return {};
  return it->second.reader->position();
}

std::string Services::file_name(double file_number) const {
  const auto it = files_->open.find(file_number_of(file_number));
  return it == files_->open.end() ? std::string() : it->second.name;
}

void Services::write_line(double file_number, std::string_view text) {
  OpenFile& file = files_->entry(file_number, true);
  // The stream buffers its output, so a full disk may show up only in a later write or in
  // close_file.
  if (std::fwrite(text.data(), 1, text.size(), file.stream) != text.size() || std::fputs("\r\n", file.stream) == EOF) {
    system_error(errno, file.name);
  }
}

void Services::write_number_line(double file_number, double value) { write_line(file_number, printed_number(value)); }

void Services::close_file(double file_number) {
  const auto it = files_->open.find(file_number_of(file_number));
  // Closing a number that is not open does nothing.
  if (it == files_->open.end()) return;
  OpenFile file = std::move(it->second);
  // The entry goes before the stream is closed, so the number is free again even when closing
  // fails. close_all_files relies on this: each pass removes one entry, so its loop ends despite
  // failures.
  files_->open.erase(it);
  if (file.stream != nullptr && std::fclose(file.stream) != 0) system_error(errno, file.name);
}

void Services::close_all_files() {
  // Close every file even when one of them fails, then report the first failure.
  std::optional<ServiceError> failure;
  while (!files_->open.empty()) {
    try {
      close_file(files_->open.begin()->first);
    } catch (const ServiceError& error) {
      // If files 1 and 3 both fail, the error of file 1 is kept, as the map is walked in rising
      // order.
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

void Services::delete_file(std::string_view name) {
  const auto path = detail::find_path(places_.working_directory, detail::name_components(name));
  if (!path) not_found(name);
  // std::remove would also delete an empty folder, so anything but a plain file is refused first.
  if (!is_plain_file(*path)) throw ServiceError("Path/File access error", std::string(name));
  if (std::remove(path->c_str()) != 0) system_error(errno, name);
}

void Services::rename_file(std::string_view old_name, std::string_view new_name) {
  const auto old_path = detail::find_path(places_.working_directory, detail::name_components(old_name));
  if (!old_path || !is_plain_file(*old_path)) not_found(old_name);
  const auto new_components = detail::name_components(new_name);
  const auto existing = detail::find_path(places_.working_directory, new_components);
  if (existing) {
    std::error_code error;
    // A match for the new name is allowed only when it is the very file being renamed, as in
    // "sm.gfx" to "SM.gfx", where the lookup without regard to case finds the old file. Any other
    // match is refused, because std::rename would silently replace it.
    if (!std::filesystem::equivalent(*existing, *old_path, error)) {
      throw ServiceError(std::string(ERROR_FILE_EXISTS), std::string(new_name));
    }
  }
  // A new spelling of the same file only changes its case.
  const auto new_path = existing ? old_path->parent_path() / new_components.back()
                                 : detail::path_for_writing(places_.working_directory, new_components, new_name);
  if (std::rename(old_path->c_str(), new_path.c_str()) != 0) {
    system_error(errno, std::string(old_name) + " -> " + std::string(new_name));
  }
}

// A folder of that name counts as no file, while a malformed name still throws from
// name_components. Shipped files count too, so a true result does not mean delete_file will find
// the file.
bool Services::file_exists(std::string_view name) const {
  const auto path = find_for_reading(places_, name);
  return path && is_plain_file(*path);
}

bool Services::ends_without_notice() { return backend_.ends_without_notice(); }

void Services::share_file(const std::filesystem::path& path) { backend_.share_file(path.string()); }

}  // namespace vortan
