// Sequential files: items, lines, names without regard to case, the data
// folder, deleting and renaming.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/services/services_fixture.hpp"
#include "vortan/read_file.hpp"

namespace vortan::testing {
namespace {

using ServicesFiles = ServicesTest;

// Turns a call's outcome into one string, so that a test or a table of cases can compare success
// and failure alike: the text of the ServiceError thrown, or "no error" when the call returns.
// Another type of exception is not caught here and fails the test that made the call. The error's
// detail is lost, so tests that check it catch the error themselves.
std::string error_text(const std::function<void()>& call) {
  try {
    call();
  } catch (const ServiceError& error) {
    return error.text();
  }
  return "no error";
}

// A number gets a blank after it and, when not negative, a blank where the sign would stand: 70
// becomes " 70 " and -10 becomes "-10 ". write_line adds nothing but CR LF, so the quotes, commas
// and padding inside the saved-game line must already be in its text.
TEST_F(ServicesFiles, WriteNumberLineWritesBlankDigitsBlankCrLf) {
  services_.open_for_writing("speed.dat", 1);
  services_.write_number_line(1, 70);
  services_.write_number_line(1, -10);
  services_.write_line(1, "3,\"Bob     \",12,100");
  // The file is closed before it is read back, since what was written need not have reached the
  // disk until then.
  services_.close_all_files();
  EXPECT_EQ(read_file(work() / "speed.dat"), " 70 \r\n-10 \r\n3,\"Bob     \",12,100\r\n");
}

// The old line is longer than the new one, so a file opened without truncation would still show
// the old tail after "new".
TEST_F(ServicesFiles, OpeningForWritingTruncates) {
  write_file(work() / "game.dat", "old contents that are long\r\n");
  services_.open_for_writing("GAME.DAT", 2);
  services_.write_line(2, "new");
  services_.close_file(2);
  EXPECT_EQ(read_file(work() / "game.dat"), "new\r\n");
  // On a file system that tells case apart, this shows that the existing file was reused under its
  // own spelling and that no second file appeared beside it.
  EXPECT_FALSE(std::filesystem::exists(work() / "GAME.DAT"));
}

// Quotes keep the blanks and commas between them, while an item without quotes loses its trailing
// blanks. One call may run over a line end: the first takes an item from each of the first two
// lines, and the second goes on at the third.
TEST_F(ServicesFiles, ReadItemsOfQuotedAndUnquotedTexts) {
  write_file(work() / "items.txt", "\"  in side  \"\r\nplain text   \r\n5,\"a, b \",7,8\r\n");
  services_.open_for_reading("items.txt", 1);
  std::string quoted, plain, inner;
  float first = 0, third = 0, fourth = 0;
  services_.read_items(1, quoted, plain);
  EXPECT_EQ(quoted, "  in side  ");
  EXPECT_EQ(plain, "plain text");
  // Number and text variables may be mixed in one call. The comma inside "a, b " does not split
  // the item; if it did, the third variable would be given the rest of the text instead of 7.
  services_.read_items(1, first, inner, third, fourth);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(inner, "a, b ");
  EXPECT_EQ(third, 7);
  EXPECT_EQ(fourth, 8);
  // The CR LF after 8 does not count as more to read.
  EXPECT_TRUE(services_.at_end_of_file(1));
  EXPECT_EQ(error_text([&] { services_.read_items(1, plain); }), "Input past end of file");
}

TEST_F(ServicesFiles, ItemsMaySpreadOverLinesInAnyWay) {
  // The same six numbers one per line, all on one line, and in pairs with
  // blanks and LF-only line ends.
  const char* layouts[] = {"1\r\n2\r\n-3\r\n4.5\r\n&H10\r\n6\r\n", "1,2,-3,4.5,&H10,6\r\n",
                           "  1 , 2\n-3   4.5\r\n\r\n&H10,6", "1,2,-3,4.5,&H10,6\x1a garbage"};
  // Commas, blanks, CR LF, a bare LF and an empty line all separate numbers, and &H10 is
  // hexadecimal, hence the 16 expected below. In the last layout the byte 0x1A ends the data: the
  // word after it is neither read nor keeps at_end_of_file from being true.
  for (const char* layout : layouts) {
    write_file(work() / "n.txt", layout);
    services_.open_for_reading("n.txt", 1);
    double values[6];
    services_.read_items(1, values[0], values[1], values[2], values[3], values[4], values[5]);
    EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{1, 2, -3, 4.5, 16, 6})) << layout;
    EXPECT_TRUE(services_.at_end_of_file(1)) << layout;
    // Number 1 has to be free again before the next layout is opened, as opening a number in use
    // is refused with "File already open".
    services_.close_file(1);
  }
}

// The second line of the file is empty, and what is left after the first depends on the reader:
// at_end_of_file already says true, yet a text variable still takes the empty line. A loop that
// stops at at_end_of_file therefore never sees such a line.
TEST_F(ServicesFiles, EmptyItemsAndTheEndOfTheFile) {
  write_file(work() / "list.lst", "LUP,7,8\r\n\r\n");
  services_.open_for_reading("list.lst", 1);
  std::string name;
  float right = 0, bottom = 0;
  services_.read_items(1, name, right, bottom);
  EXPECT_EQ(name, "LUP");
  // Only a line end is left: no number can be read any more, but as a text
  // the empty line still reads as an empty name.
  EXPECT_TRUE(services_.at_end_of_file(1));
  services_.read_items(1, name);
  EXPECT_EQ(name, "") << "an empty line is an empty text";
  EXPECT_EQ(error_text([&] { services_.read_items(1, right); }), "Input past end of file");
  services_.close_file(1);

  write_file(work() / "empty", "");
  services_.open_for_reading("empty", 1);
  EXPECT_TRUE(services_.at_end_of_file(1));
  float number = 0;
  // Caught here and not through error_text, because the detail has to name the file as well.
  try {
    services_.read_items(1, number);
    ADD_FAILURE() << "read from an empty file";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), "Input past end of file");
    EXPECT_NE(error.detail().find("empty"), std::string::npos) << error.detail();
  }
}

TEST_F(ServicesFiles, PositionsNameTheLineForMessages) {
  write_file(work() / "levels" / "level7", "0,0\r\n1,2\r\n");
  services_.open_for_reading("levels\\level7", 1);
  EXPECT_EQ(services_.file_name(1), "levels\\level7");
  EXPECT_EQ(services_.file_position(1), "line 1");
  float a, b;
  services_.read_items(1, a, b);
  EXPECT_EQ(services_.file_position(1), "line 2");
  services_.read_items(1, a, b);
  try {
    services_.read_items(1, a);
    ADD_FAILURE();
  } catch (const ServiceError& error) {
    // The detail joins the name as the caller spelt it, backslash included, with the position.
    EXPECT_EQ(error.detail(), "levels\\level7 line 3");
  }
}

TEST_F(ServicesFiles, NamesMatchWithoutRegardToCase) {
  write_file(work() / "gfx" / "sm.GFX", "1\r\n");
  for (const char* name : {"GFX\\SM.gfx", "gfx\\sm.gfx", "Gfx/Sm.Gfx", ".\\GFX\\SM.GFX"}) {
    EXPECT_TRUE(services_.file_exists(name)) << name;
    services_.open_for_reading(name, 1);
    services_.close_file(1);
  }
  // Writing under another spelling writes the same file, in the same folder.
  services_.open_for_writing("GFX\\SM2.gfx", 2);
  services_.close_file(2);
  EXPECT_TRUE(std::filesystem::exists(work() / "gfx" / "SM2.gfx"));
  EXPECT_FALSE(std::filesystem::exists(work() / "GFX"));
}

// A read looks in the working folder first and then in the data folder, in both without regard to
// case. Writing and deleting touch the working folder alone, so a player's file can hide a shipped
// one but never replace it.
TEST_F(ServicesFiles, ReadingFallsBackToTheDataFolderAndWritingStaysInTheWorkingFolder) {
  write_file(data() / "GFX" / "GFXLIST.LST", "from data\r\n");
  services_.open_for_reading("gfx\\gfxlist.lst", 1);
  std::string line;
  services_.read_items(1, line);
  EXPECT_EQ(line, "from data");
  services_.close_file(1);

  write_file(work() / "gfx" / "gfxlist.lst", "from work\r\n");
  services_.open_for_reading("GFX\\GFXLIST.LST", 1);
  services_.read_items(1, line);
  EXPECT_EQ(line, "from work") << "the working folder comes first";
  services_.close_file(1);

  // A file of this name is wanted in the working folder even though the data folder has a GFX
  // folder of its own.
  services_.open_for_writing("GFX\\SM.gfx", 1);
  services_.close_file(1);
  EXPECT_TRUE(std::filesystem::exists(work() / "gfx" / "SM.gfx"));
  EXPECT_FALSE(std::filesystem::exists(data() / "GFX" / "SM.gfx"));
  EXPECT_EQ(error_text([&] { services_.delete_file("gfx\\gfxlist.lst"); }), "no error");
  // The first delete took the working copy. The data folder's copy could still be read under this
  // name, but a second delete does not find it.
  EXPECT_EQ(error_text([&] { services_.delete_file("gfx\\gfxlist.lst"); }), "File not found")
      << "the data folder is never changed";
  EXPECT_TRUE(std::filesystem::exists(data() / "GFX" / "GFXLIST.LST"));
}

// No GFX folder exists beforehand, so it is made with the caller's spelling.
TEST_F(ServicesFiles, WritingMakesMissingFoldersInTheWorkingFolder) {
  services_.open_for_writing("GFX\\SM2.gfx", 2);
  services_.write_line(2, "x");
  services_.close_file(2);
  EXPECT_EQ(read_file(work() / "GFX" / "SM2.gfx"), "x\r\n");
}

// Steps to the parent folder, also when hidden behind another folder, absolute paths with either
// slash and drive letters are refused for reading, writing and deleting alike. The name itself is
// what is refused: C:\x gives "Bad file name", not "File not found".
TEST_F(ServicesFiles, NamesCannotReachOutside) {
  write_file(root_ / "secret", "1\r\n");
  for (const char* name : {"..\\secret", "gfx\\..\\..\\secret", "\\etc\\passwd", "/etc/passwd", "C:\\x", ""}) {
    EXPECT_EQ(error_text([&] { services_.open_for_reading(name, 1); }), "Bad file name") << name;
    EXPECT_EQ(error_text([&] { services_.open_for_writing(name, 1); }), "Bad file name") << name;
    EXPECT_EQ(error_text([&] { services_.delete_file(name); }), "Bad file name") << name;
  }
  EXPECT_TRUE(std::filesystem::exists(root_ / "secret"));
}

// The rows run from top to bottom on the same services, and their order matters: "write to reading
// file" opens number 4 and leaves it open, which "open an open number" needs to get its error. A
// row put between them must not close number 4.
TEST_F(ServicesFiles, FailuresHaveThePlatformTexts) {
  write_file(work() / "a.txt", "1\r\n");
  write_file(work() / "b.txt", "2\r\n");
  const struct {
    const char* what;
    std::function<void()> call;
    const char* text;
  } rows[] = {
      {"missing for reading", [&] { services_.open_for_reading("none.txt", 1); }, "File not found"},
      {"delete missing", [&] { services_.delete_file("none.txt"); }, "File not found"},
      {"rename missing", [&] { services_.rename_file("none.txt", "c.txt"); }, "File not found"},
      {"rename onto existing", [&] { services_.rename_file("a.txt", "B.TXT"); }, "File already exists"},
      {"read unopened",
       [&] {
         std::string s;
         services_.read_items(3, s);
       },
       "Bad file number"},
      {"bad number", [&] { services_.open_for_reading("a.txt", 0); }, "Bad file number"},
      {"write to reading file",
       [&] {
         services_.open_for_reading("a.txt", 4);
         services_.write_line(4, "x");
       },
       "Bad file mode"},
      {"open an open number", [&] { services_.open_for_reading("b.txt", 4); }, "File already open"},
      {"open a folder", [&] { services_.open_for_reading("sub", 5); }, "Path/File access error"},
  };
  // The calls in the table run in the loop below, not when the table is built, so the folder is
  // there in time for the last row.
  std::filesystem::create_directories(work() / "sub");
  for (const auto& row : rows) EXPECT_EQ(error_text(row.call), row.text) << row.what;
  // The refused rename has left the file it would have replaced as it was.
  EXPECT_EQ(read_file(work() / "b.txt"), "2\r\n");
}

// Every file is read whole into memory: one larger than any file of the
// programs is refused before it is read, naming it, and a folder is named as
// one (a 3 GiB file once ended the program in std::bad_alloc and an abort).
TEST_F(ServicesFiles, HugeFilesAndFoldersAreRefusedNamingThem) {
  std::filesystem::create_directories(work() / "levels");
  { std::ofstream(work() / "levels" / "level1"); }
  // The shift is done in uintmax_t because 3 << 30 is 3221225472, more than a 32-bit int holds.
  std::filesystem::resize_file(work() / "levels" / "level1", std::uintmax_t{3} << 30);  // sparse
  // Exactly at the limit, to show below that the bound itself is allowed.
  write_file(work() / "speed.dat", std::string(FILE_SIZE_LIMIT, ' '));
  std::filesystem::create_directories(work() / "GFX" / "SM.gfx");
  const struct {
    const char* name;
    const char* text;
    const char* detail;
  } cases[] = {
      {"levels\\level1", "File too large", "levels\\level1 is larger than 1048576 bytes"},
      {"GFX\\SM.gfx", "Path/File access error", "GFX\\SM.gfx is a folder"},
  };
  for (const auto& c : cases) {
    try {
      // Both cases use number 1 and nothing closes it between them, so a refused open must leave
      // the number free.
      services_.open_for_reading(c.name, 1);
      ADD_FAILURE() << c.name << " was opened";
    } catch (const ServiceError& error) {
      EXPECT_EQ(error.text(), c.text);
      EXPECT_EQ(error.detail(), c.detail);
    }
  }
  // At the bound itself the file is read.
  services_.open_for_reading("speed.dat", 1);
  // A file of nothing but blanks holds no item, so its end is reached at once.
  EXPECT_TRUE(services_.at_end_of_file(1));
  services_.close_all_files();
}

// Replaces a file in two steps: delete the old one, then rename the new one to its name. The
// delete has to come first, since a rename onto an existing name is refused.
TEST_F(ServicesFiles, RenameAndDelete) {
  write_file(work() / "gfx" / "sm2.gfx", "new\r\n");
  write_file(work() / "gfx" / "SM.gfx", "old\r\n");
  services_.delete_file("GFX\\SM.GFX");
  EXPECT_FALSE(services_.file_exists("gfx\\sm.gfx"));
  services_.rename_file("gfx\\sm2.gfx", "gfx\\sm.gfx");
  EXPECT_EQ(read_file(work() / "gfx" / "sm.gfx"), "new\r\n");
  EXPECT_FALSE(services_.file_exists("gfx\\sm2.gfx"));
  // A new spelling of the same name changes only its case.
  services_.rename_file("gfx\\sm.gfx", "GFX\\SM.GFX");
  EXPECT_TRUE(std::filesystem::exists(work() / "gfx" / "SM.GFX"));
}

TEST_F(ServicesFiles, CloseFlushesWhatWasWritten) {
  services_.open_for_writing("speed.dat", 1);
  services_.write_number_line(1, 60);
  services_.write_line(1, "more");
  services_.close_all_files();
  EXPECT_EQ(read_file(work() / "speed.dat"), " 60 \r\nmore\r\n");
  services_.close_file(1);  // closing a closed number does nothing
}

// Nothing closes the file by hand: the services' destructor does it at the end of the inner block.
// The backend is declared first and so outlives the services that use it.
TEST_F(ServicesFiles, EndingTheServicesClosesTheFiles) {
  {
    FakeBackend backend;
    Services services(backend, "", FilePlaces{work(), {}});
    services.open_for_writing("late.txt", 2);
    services.write_line(2, "kept");
  }
  EXPECT_EQ(read_file(work() / "late.txt"), "kept\r\n");
}

// With the variable set, its value is returned as it stands. Without it the test asks just for
// some path, not for a particular one. The variable stays unset afterwards, even if it was set
// when the tests began.
TEST(ServicesDataDirectory, EnvironmentFirst) {
  ::setenv("VORTAN_DATA", "/some/where", 1);
  EXPECT_EQ(default_data_directory(), std::filesystem::path("/some/where"));
  ::unsetenv("VORTAN_DATA");
  const auto chosen = default_data_directory();
  EXPECT_FALSE(chosen.empty());
}

}  // namespace
}  // namespace vortan::testing

namespace vortan::testing {
namespace {

// The folder must end with a single entry, which rules out both a leftover SM2.gfx and a second
// file spelt sm.gfx. The other name may be left out, as for game.dat, and names that climb out of
// the folder are refused as elsewhere.
TEST_F(ServicesFiles, WholeFileTakesOverTheNameInOneStepLeavingNoTemporary) {
  write_file(work() / "gfx" / "SM.gfx", "old\r\n");
  services_.write_whole_file("gfx\\sm.gfx", "new\r\n", "GFX\\SM2.gfx");
  EXPECT_EQ(read_file(work() / "gfx" / "SM.gfx"), "new\r\n") << "the existing spelling is kept";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work() / "gfx"), {}), 1) << "no temporary is left";
  services_.write_whole_file("game.dat", "0001\r\n");
  EXPECT_EQ(read_file(work() / "game.dat"), "0001\r\n") << "a new file gets the name as spelt";
  EXPECT_EQ(error_text([&] { services_.write_whole_file("..\\sm.gfx", "x"); }), "Bad file name");
}

}  // namespace
}  // namespace vortan::testing
