// The backend of the programs built for the desktop: headless when
// VORTAN_HEADLESS names an input script, else the window.
#include <cstdlib>

#include "vortan/backend.hpp"

namespace vortan {

std::unique_ptr<Backend> make_backend(const WindowSettings& settings) {
  const char* script = std::getenv("VORTAN_HEADLESS");
  if (script != nullptr && *script != '\0') return make_headless_backend(script);
  return make_sdl_backend(settings);
}

}  // namespace vortan
