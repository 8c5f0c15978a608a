// The tests' name for the one delegating base backend, which lives with the
// services so that the measuring tools derive from it too.
#pragma once

#include "vortan/delegating_backend.hpp"

namespace vortan::test_support {
using vortan::DelegatingBackend;
}  // namespace vortan::test_support
