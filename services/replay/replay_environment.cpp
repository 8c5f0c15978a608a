// VORTAN_RECORD and VORTAN_REPLAY for a single program.
#include <cstdlib>

#include "vortan/replay.hpp"

namespace vortan {
namespace {

// A variable set to nothing counts as unset.
const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::unique_ptr<Backend> with_recording_from_environment(std::unique_ptr<Backend> backend) {
  if (const char* replay = variable("VORTAN_REPLAY")) {
    backend = std::make_unique<ReplayBackend>(read_recording(replay), std::move(backend));
  }
  // Wrapped last, so with both variables set the recorder is outermost and writes down the answers
  // the replay gives, while the given backend serves as the replay's presenter.
  if (const char* record = variable("VORTAN_RECORD")) {
    backend = std::make_unique<RecordingBackend>(std::move(backend), record);
  }
  return backend;
}

}  // namespace vortan
