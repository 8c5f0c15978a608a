// V1INTRO: the title sequence as a program of its own; the launcher passes the
// start token as its argument.
#include "title/title.hpp"
#include "vortan/program.hpp"

int main(int argc, char** argv) { return vortan::program_main(argc, argv, "Vortan", vortan::title::title_program); }
