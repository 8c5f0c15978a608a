// Running a check as a user without privileges: permission tests mean
// nothing to root, who reads and writes anywhere, and CI runs as root.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vortan::test_support {

// The user id the checks run as when the tests run as root ("nobody").
inline constexpr unsigned UNPRIVILEGED_ID = 65534;

// Runs `check` as a user who cannot read or write what its permissions
// refuse, and returns what it returned. Run as root, it runs in a child
// process that gives `folders` (each with everything in it) to that user and
// drops root's ids for good; otherwise in this process. Empty when the ids
// cannot be dropped (a container without the right to change them): the
// caller skips, saying so.
std::optional<std::string> run_unprivileged(const std::function<std::string()>& check,
                                            const std::vector<std::filesystem::path>& folders);

}  // namespace vortan::test_support
