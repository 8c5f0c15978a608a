// The tests' name for the one virtual-clock base backend, which lives with
// the services so that the fuzz checks and tools derive from it too.
#pragma once

#include "vortan/virtual_clock_backend.hpp"

namespace vortan::test_support {
using vortan::VirtualClockBackend;
}  // namespace vortan::test_support
