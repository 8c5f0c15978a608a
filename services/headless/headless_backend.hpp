// The headless backend: no window and no sound; the program runs as fast as it
// can on a virtual clock that moves only by its waits and by a small step at
// every read of the keyboard, while an input script feeds it key events.
#pragma once

#include <memory>
#include <string>

#include "headless/script.hpp"
#include "vortan/backend.hpp"
#include "vortan/headless_timing.hpp"

namespace vortan::headless {

// The time of day at the start when VORTAN_CLOCK is not set: 10 o'clock.
inline constexpr double DEFAULT_START_TIME_OF_DAY = 36000.0;

struct HeadlessOptions {
  double start_time_of_day = DEFAULT_START_TIME_OF_DAY;
  std::string tone_log_path;   // empty: no tone log
  std::string print_log_path;  // empty: no print log
};

// VORTAN_CLOCK, VORTAN_TONE_LOG and VORTAN_PRINT_LOG; a VORTAN_CLOCK that is
// not a time of day (0 to 86400 seconds) throws ServiceError.
HeadlessOptions headless_options_from_environment();

// Opens the logs (truncating them) and returns the backend that plays the
// script. The logs' lines are flushed as they are written.
std::unique_ptr<Backend> make_headless_backend(Script script, const HeadlessOptions& options);

}  // namespace vortan::headless
