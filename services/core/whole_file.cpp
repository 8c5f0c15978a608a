// Writing a whole file of the working directory in one step, for the files a
// program keeps for the player (the saved games, the progress flags, the
// speed).
#include "vortan/file_store.hpp"
#include "vortan/services.hpp"

namespace vortan {

void Services::write_whole_file(std::string_view name, std::string_view bytes, std::string_view temporary_stem) {
  write_file_safely(places_.working_directory, name, bytes, temporary_stem);
}

}  // namespace vortan
