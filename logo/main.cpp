// LOGOSHOW: the maker's logo animation as a program of its own.
#include "logo/logo.hpp"
#include "vortan/program.hpp"

int main(int argc, char** argv) { return vortan::program_main(argc, argv, "Vortan", vortan::logo::logo_program); }
