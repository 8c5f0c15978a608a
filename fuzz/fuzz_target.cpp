// The libFuzzer entry of one reader check; VORTAN_FUZZ_CHECK names the check.
// A broken promise aborts, so libFuzzer keeps the input that showed it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    vortan::fuzz::VORTAN_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vortan::fuzz::Violation& broken) {
    std::fprintf(stderr, "reader promise broken: %s\n", broken.what());
    std::abort();
  }
  return 0;
}
