// A Services object on the fake backend, in a fresh working folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/services/fake_backend.hpp"
#include "tests/support/files.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/services.hpp"

namespace vortan::testing {

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() : services_(backend_, "", FilePlaces{work(), data()}) {}

  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path data() const { return root_ / "data"; }

  // Writes `contents` byte for byte to `path`, making its folders.
  static void write_file(const std::filesystem::path& path, const std::string& contents) {
    test_support::write_file(path, contents);
  }
  static std::string read_file(const std::filesystem::path& path) { return test_support::read_file(path); }

  Machine& machine() { return services_.machine(); }

  FakeBackend backend_;
  test_support::TemporaryFolder folder_{"vortan-services"};
  std::filesystem::path root_ = with_places(folder_);
  Services services_;

 private:
  // The folder with its two places made, before the services are.
  static std::filesystem::path with_places(const test_support::TemporaryFolder& folder) {
    std::filesystem::create_directories(folder / "work");
    std::filesystem::create_directories(folder / "data");
    return folder.path();
  }
};

}  // namespace vortan::testing
