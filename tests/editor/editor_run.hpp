// The built `vortan --edit FILE` on the headless machine, run in a folder of
// its own as a player runs it: the files it is given and leaves, what it
// printed and said on standard error.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/logs.hpp"
#include "tests/support/program_run.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::editor {

class EditorRun {
 public:
  // The file --edit opens; no file: the launcher's menu.
  std::string file = "mylevel";
  // strace's options to run it under (its fault injection); none: not.
  std::vector<std::string> strace;
  int run(const std::string& script) {
    test_support::ProgramRun run;
    run.arguments = file.empty() ? std::vector<std::string>{"--skip-intro"} : std::vector<std::string>{"--edit", file};
    std::filesystem::path program = VORTAN_PROGRAM;
    if (!strace.empty()) {
      run.arguments.insert(run.arguments.begin(), VORTAN_PROGRAM);
      run.arguments = test_support::strace_arguments(strace, run.arguments);
      program = VORTAN_STRACE;
    }
    run.script = script;
    run.print_log = "prints.log";
    run.data_directory = VORTAN_SOURCE_DATADIR;
    run.home = folder_.path() / "home";
    run.temporary_directory = folder_.path() / "tmp";
    std::filesystem::create_directories(run.temporary_directory);
    return test_support::run_executable(program, folder_.path(), run);
  }
  std::filesystem::path place(const std::string& name) const { return folder_.path() / name; }
  void put(const std::string& text, const std::string& name = "mylevel") const {
    std::ofstream(place(name), std::ios::binary) << text;
  }
  std::string saved(const std::string& name = "mylevel") const {
    std::ifstream in(place(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> printed() const {
    return test_support::printed_texts(test_support::read_print_log(place("prints.log")));
  }
  bool printed_starting(const std::string& start) const {
    const std::vector<std::string> texts = printed();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
  }
  std::string errors() const { return test_support::run_errors(folder_.path()); }

 private:
  TemporaryFolder folder_;
};

}  // namespace vortan::editor
