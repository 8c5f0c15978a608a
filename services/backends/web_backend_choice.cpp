// The backend of the programs built for the browser: the page.
#include "vortan/backend.hpp"

namespace vortan {

std::unique_ptr<Backend> make_backend(const WindowSettings& settings) { return make_web_backend(settings); }

}  // namespace vortan
