// Finding the program's file names ("GFX\SM.gfx") on the host file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortan::detail {

// The components of a name with "\" (or "/") separators. Throws ServiceError
// "Bad file name" for an empty name, an absolute name or a ".." component,
// so no name can reach outside the folder it is looked up in.
std::vector<std::string> name_components(std::string_view name);

// The name with the letters A to Z in small letters, as names are compared.
std::string folded(std::string_view name);

// The existing file or folder under `base` whose components match without
// regard to case (an exact match is preferred); nothing when there is none.
std::optional<std::filesystem::path> find_path(const std::filesystem::path& base,
                                               const std::vector<std::string>& components);

// Where a file of that name is written under `base`: existing folders and an
// existing file are used with whatever case they have; missing folders are
// created; a new file gets the name as spelt.
std::filesystem::path path_for_writing(const std::filesystem::path& base, const std::vector<std::string>& components,
                                       std::string_view name);

}  // namespace vortan::detail
