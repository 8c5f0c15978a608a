// A Services object on the fake backend, in a fresh working folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/services/fake_backend.hpp"
#include "vortan/services.hpp"

namespace vortan::testing {

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest()
      : root_(make_root()), services_(backend_, "", FilePlaces{root_ / "work", root_ / "data"}) {}
  ~ServicesTest() override {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path data() const { return root_ / "data"; }

  // Writes `contents` byte for byte to `path`, making its folders.
  static void write_file(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  static std::string read_file(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  Machine& machine() { return services_.machine(); }

  FakeBackend backend_;
  std::filesystem::path root_;
  Services services_;

 private:
  static std::filesystem::path make_root() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortan-services-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    std::filesystem::path root = made;
    std::filesystem::create_directories(root / "work");
    std::filesystem::create_directories(root / "data");
    return root;
  }
};

}  // namespace vortan::testing
