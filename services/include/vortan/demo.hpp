// A demo: a program plays an input script (a route that beats a level) on a
// virtual clock of its own, exactly as the headless backend would play it,
// while the player's backend shows it in real time with a line of text over
// the picture. Any key or button of the player (a gamepad's, the pointer's),
// or a closed window, ends the program at its next wait or read of the
// keyboard.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vortan/backend.hpp"

namespace vortan {

class DemoBackend : public Backend {
 public:
  // The player pressed a key or a button (the pointer's too) while the demo
  // ran.
  virtual bool interrupted() const = 0;
  // The player closed the window while the demo ran.
  virtual bool window_closed() const = 0;
};

// A demo playing `script_text` (read as an input script from `source_name`;
// throws ServiceError when it is malformed) on the player's `shown_on`,
// which must outlive it, with `notice` on the bottom row of the picture.
std::unique_ptr<DemoBackend> make_demo_backend(Backend& shown_on, std::string_view script_text,
                                               std::string_view source_name, std::string notice);

}  // namespace vortan
