// A writer of the saved-games file that does it the naive way: it truncates
// "GFX/SM.gfx" and writes the new records into it one line at a time. The
// save fault harness must catch it: a failure or a kill part way leaves the
// file neither old nor new.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main() {
  const int file = ::open("GFX/SM.gfx", O_WRONLY | O_TRUNC);
  if (file < 0) return 1;
  for (int slot = 0; slot < 10; ++slot) {
    const std::string line = slot == 3 ? "3,\"Pat     \",1,100\r\n" : std::to_string(slot) + ",\"*Nothing\",0,0\r\n";
    if (::write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      std::perror("write");
      return 1;
    }
  }
  if (::close(file) != 0) return 1;
  return 0;
}
