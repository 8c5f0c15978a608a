// The launcher on the headless machine: a fresh player's directory, input
// scripts, and a backend that keeps what the programs printed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/session.hpp"
#include "tests/support/files.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/backend.hpp"
#include "vortan/delegating_backend.hpp"
#include "vortan/machine.hpp"

namespace vortan::launcher::testing {

using test_support::read_file;
using test_support::TemporaryFolder;
using test_support::write_file;

struct Print {
  char screen = 'G';
  int row = 0, column = 0, colour = 0;
  std::string text;
  double time = 0;  // on the backend's timeline
};

// Passes everything on to the inner backend and keeps the prints.
class PrintKeepingBackend final : public DelegatingBackend {
 public:
  explicit PrintKeepingBackend(std::unique_ptr<Backend> inner) : DelegatingBackend(std::move(inner)) {}
  std::vector<Print> prints;

  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    prints.push_back({screen, row, column, colour, std::string(text), inner().now()});
    DelegatingBackend::log_print(screen, row, column, colour, text);
  }
};

// The headless backend playing `script` (written beside the player's files,
// in `scratch`).
std::unique_ptr<Backend> headless_backend(const std::filesystem::path& scratch, const std::string& script);

// A player's directory made as on a first run, and the places of a session in
// it with the shipped data of the source tree.
struct PlayerHome {
  TemporaryFolder scratch;
  std::filesystem::path directory = scratch.path() / "player";
  PlayerHome();
  FilePlaces places() const;
  void put(std::string_view name, const std::string& bytes) const;
  std::string get(std::string_view name) const;
  bool has(std::string_view name) const;
};

// The last print of `text` that starts at that column, or nullptr.
const Print* last_print(const std::vector<Print>& prints, std::string_view text);

}  // namespace vortan::launcher::testing
