// The open files of a Services object.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "vortan/services.hpp"

namespace vortan {

struct OpenFile {
  std::string name;            // as the program spelt it, for messages
  std::filesystem::path path;  // where it was found or created
  bool writing = false;
  // Reading: the whole file, the next character to read and its line (1-based).
  std::string data;
  std::size_t position = 0;
  int line = 1;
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
