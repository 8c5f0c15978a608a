// The open files of a Services object.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "vortan/items.hpp"
#include "vortan/services.hpp"

namespace vortan {

struct OpenFile {
  std::string name;            // as the program spelt it, for messages
  std::filesystem::path path;  // where it was found or created
  bool writing = false;
  // Reading: the items of the whole file.
  std::optional<ItemReader> reader;
  ItemReader& items() { return *reader; }
  // Writing.
  std::FILE* stream = nullptr;
};

struct Services::Files {
  std::map<int, OpenFile> open;  // by file number

  // The open file of that number, for reading or for writing; ServiceError
  // "Bad file number" when it is not open, "Bad file mode" when it is open
  // the other way.
  OpenFile& entry(double file_number, bool writing);
};

}  // namespace vortan
