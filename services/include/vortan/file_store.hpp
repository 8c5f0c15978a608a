// The file system under the programs' files: finding a file whose name is
// spelt in any case, writing a file so that no crash, kill or full disk
// leaves it half-written, and the lock that keeps two programs from writing
// one folder's files at the same moment. Reading a whole file with its bound
// is read_file.hpp.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vortan {

// The file or folder under `base` with a program's name ("GFX\SM.gfx", "\" or
// "/" separated), each component matched without regard to case: the exact
// spelling first, else the first match in name order, so every program picks
// the same one of two spellings. Nothing when there is none. ServiceError
// "Bad file name" for an empty or absolute name or a ".." component.
std::optional<std::filesystem::path> find_file(const std::filesystem::path& base, std::string_view name);

// Where a file of that name is written under `base`: the existing file (and
// folders) in whatever case they have, else the name as spelt; missing folders
// are made.
std::filesystem::path path_for_writing(const std::filesystem::path& base, std::string_view name);

// What follows the stem in the name of a new file until it takes the
// target's name: ".vortan-" and six letters and digits.
inline constexpr std::string_view TEMPORARY_TAIL = ".vortan-";

// Writes `bytes` as the file `name` under `base` in one step: the bytes go to
// a new file of a name no other program uses (`temporary_stem` and the
// temporary tail, beside the target; the target's own name when the stem is
// empty),
// which is forced to the disk and then renamed over the target, and the
// folder is forced to the disk. At every moment the target holds the old
// file or the complete new one. On a failure the new file is removed and
// ServiceError says the system's reason and names the file; the target is as
// it was.
void write_file_safely(const std::filesystem::path& base, std::string_view name, std::string_view bytes,
                       std::string_view temporary_stem = {});
// Removes what a write killed before its rename left of `name` under `base`
// (the files of its stem and the temporary tail). Only under the folder's
// lock, which every writer of the folder holds: none of them is being
// written then.
void remove_left_temporaries(const std::filesystem::path& base, std::string_view name);

// Puts the complete folder `replacement` in the place of the folder `target`
// so that a crash or a kill at any moment leaves the old folder or the new
// one whole. Where the file system exchanges two names in one step (Linux's
// renameat2 with RENAME_EXCHANGE) the two are exchanged and the target's
// name never lacks a folder. Elsewhere (the browser's file system, some
// network folders) the old folder first takes the name `set_aside` and then
// the new one the target's; put_back_folder undoes what a crash between the
// two left. The new folder's names are forced to the disk first, the parent's
// after; the old folder is removed at the end. On a failure ServiceError
// names the target, and the target is the old folder.
void replace_folder_safely(const std::filesystem::path& replacement, const std::filesystem::path& target,
                           const std::filesystem::path& set_aside);
// What a crash in replace_folder_safely left: a `set_aside` folder takes the
// target's name again when the target is missing, and is removed when not.
// Only under a lock that every replacer of the target holds.
void put_back_folder(const std::filesystem::path& target, const std::filesystem::path& set_aside);

// An exclusive lock on a folder, held while a program reads and writes back
// the player's files there, so that two programs' writes follow one another
// and neither is lost. When another program holds it, `waiting` is called
// once with a message for the player (by default it goes to standard error)
// and the lock is awaited. Locks between
// programs; inside one program a second lock on the same folder would wait
// for the first, so a program takes one at a time.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder,
                      const std::function<void(const std::string&)>& waiting = nullptr);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int descriptor_ = -1;
};

}  // namespace vortan
