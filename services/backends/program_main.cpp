// The whole main() of a standalone program: its backend, its services in the
// current folder with the shipped data, and its body run to an exit status.
#include <filesystem>
#include <memory>
#include <string>

#include "vortan/program.hpp"
#include "vortan/replay.hpp"

namespace vortan {

int program_main(int argc, char** argv, const std::string& title, const ProgramBody& body) {
  const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : title;
  std::unique_ptr<Backend> backend;
  try {
    WindowSettings settings;
    settings.title = title;
    backend = with_recording_from_environment(make_backend(settings));
  } catch (const ServiceError& error) {
    report_failure(name, error);
    return 1;
  }
  FilePlaces places;
  places.working_directory = ".";
  places.data_directory = default_data_directory();
  int status = 0;
  {
    Services services(*backend, join_arguments(argc, argv), places);
    status = run_program(services, body, name);
  }
  // A recording (VORTAN_RECORD) that could not be written whole is a failure
  // of the run.
  if (auto* recording = dynamic_cast<RecordingBackend*>(backend.get())) {
    try {
      recording->finish();
    } catch (const ServiceError& error) {
      report_failure(name, error);
      status = 1;
    }
  }
  return status;
}

}  // namespace vortan
