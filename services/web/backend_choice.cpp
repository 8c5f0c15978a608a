// The backend of the programs built for the browser: the page. (The build
// for the desktop links its own choice, headless or the window, instead.)
#include "vortan/backend.hpp"

namespace vortan {

std::unique_ptr<Backend> make_backend(const WindowSettings& settings) { return make_web_backend(settings); }

}  // namespace vortan
