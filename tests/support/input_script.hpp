// Pieces of headless input scripts.
#pragma once

#include <string>

namespace vortan::test_support {

// Script lines pressing and releasing `key` `count` times, 20 ms apart (each
// press held 10 ms), the first press `start` seconds after the program starts.
std::string key_presses(const std::string& key, int count, double start);

}  // namespace vortan::test_support
