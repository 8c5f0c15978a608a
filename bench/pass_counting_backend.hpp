// A backend that passes every call on and counts the main-loop passes: the
// waits of the delay units that last one pass's worth of units (speed x 100).
// The services set machine.delay_deadline just before such a wait, which is
// how a delay wait is told from the waits of tones and seconds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "vortan/backend.hpp"
#include "vortan/delegating_backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::bench {

class PassCountingBackend final : public DelegatingBackend {
 public:
  // `pass_units`: the delay units of one pass (7000 at speed 70).
  PassCountingBackend(Backend& inner, double pass_units) : DelegatingBackend(inner), pass_units_(pass_units) {}

  std::uint64_t passes() const { return passes_; }

  void wait_until(double deadline) override {
    if (machine_ != nullptr && deadline == machine_->delay_deadline) {
      // The services say where the delay's units count from.
      if (std::abs((deadline - machine_->delay_start) / DELAY_UNIT_SECONDS - pass_units_) < 0.5) ++passes_;
    }
    inner().wait_until(deadline);
  }

 private:
  double pass_units_;
  std::uint64_t passes_ = 0;
};

}  // namespace vortan::bench
