// The stroke interpreter, case by case: what each string draws and where it
// leaves the pen, against lines drawn straight from the meaning of the commands.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/headless_run.hpp"
#include "title/draw_strokes.hpp"

namespace vortan::title {
namespace {

using test_support::HeadlessRun;

// One straight line with its two ends. The default colour is the one the cases start with, so a
// case names a colour just where its string sets one.
struct Segment {
  int x1, y1, x2, y2;
  int colour = 15;
};

struct StrokeCase {
  const char* name;
  const char* strokes;
  std::vector<Segment> drawn;  // what the string must draw, nothing else
  int end_x, end_y;            // where the pen must end
};
// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes of the structure.
void PrintTo(const StrokeCase& c, std::ostream* out) { *out << c.name; }

// Every case starts with the pen at (100, 100), colour 15 and no scale.
std::vector<std::uint8_t> draw_case(Services& services, const char* strokes, PenState& pen) {
  // The pixels are returned as a copy, because the expected picture is drawn afterwards on the
  // same machine and would overwrite them.
  services.enter_graphics_screen();
  pen.x = 100;
  pen.y = 100;
  draw_strokes(services, pen, strokes);
  const auto& pixels = services.machine().pixels;
  return {pixels.begin(), pixels.end()};
}

// Draws the expected lines through the line service itself, so both pictures share its rounding
// and clipping and can differ just by what the interpreter asked for. Entering the graphics screen
// again has to clear the earlier drawing, or the comparison would mean nothing.
std::vector<std::uint8_t> draw_segments(Services& services, const std::vector<Segment>& segments) {
  services.enter_graphics_screen();
  for (const Segment& s : segments) services.draw_line(s.x1, s.y1, s.x2, s.y2, s.colour);
  const auto& pixels = services.machine().pixels;
  return {pixels.begin(), pixels.end()};
}

class StrokeCommands : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeCommands, DrawTheirLinesAndMoveThePen) {
  const StrokeCase& c = GetParam();
  HeadlessRun run("at 60 quit\n");
  PenState pen;
  const auto drawn = draw_case(run.services(), c.strokes, pen);
  EXPECT_EQ(pen.x, c.end_x);
  EXPECT_EQ(pen.y, c.end_y);
  // B and N are good for a single move. A flag still set here would leak into the next string
  // drawn with the same pen.
  EXPECT_FALSE(pen.pen_up);
  EXPECT_FALSE(pen.return_after);
  const auto expected = draw_segments(run.services(), c.drawn);
  // Whole screens are compared, so a stray pixel fails the case as surely as a lacking one.
  EXPECT_TRUE(drawn == expected) << "\"" << c.strokes << "\" drew other pixels";
}

// A move covers units x scale / 4 pixels, truncated: S1 makes R10 into 10 / 4 = 2 and D5 into 5 /
// 4 = 1, so the pen ends at (102, 101), and S3 makes R10 into 30 / 4 = 7. B and N wait for the
// next move even when a colour command stands between, and together they leave both the screen and
// the pen position as they were.
INSTANTIATE_TEST_SUITE_P(
    TitleStrokes, StrokeCommands,
    ::testing::Values(
        StrokeCase{"Up", "U10", {{100, 100, 100, 90}}, 100, 90},
        StrokeCase{"Down", "D10", {{100, 100, 100, 110}}, 100, 110},
        StrokeCase{"Left", "L10", {{100, 100, 90, 100}}, 90, 100},
        StrokeCase{"Right", "R10", {{100, 100, 110, 100}}, 110, 100},
        StrokeCase{"UpRight", "E10", {{100, 100, 110, 90}}, 110, 90},
        StrokeCase{"DownRight", "F10", {{100, 100, 110, 110}}, 110, 110},
        StrokeCase{"DownLeft", "G10", {{100, 100, 90, 110}}, 90, 110},
        StrokeCase{"UpLeft", "H10", {{100, 100, 90, 90}}, 90, 90},
        StrokeCase{"MissingNumberIsOne", "R", {{100, 100, 101, 100}}, 101, 100},
        StrokeCase{"LowerCase", "r5d5", {{100, 100, 105, 100}, {105, 100, 105, 105}}, 105, 105},
        StrokeCase{"BlanksAndTabs", " R 5\t U\t5 ", {{100, 100, 105, 100}, {105, 100, 105, 95}}, 105, 95},
        StrokeCase{"Colour", "C5R10", {{100, 100, 110, 100, 5}}, 110, 100},
        StrokeCase{"ColourMissingNumber", "CR10", {{100, 100, 110, 100, 1}}, 110, 100},
        StrokeCase{"PenUp", "BR10D5", {{110, 100, 110, 105}}, 110, 105},
        StrokeCase{"PenUpLastsOneMoveOverAColour", "BC5R10R10", {{110, 100, 120, 100, 5}}, 120, 100},
        StrokeCase{"Return", "NR10D5", {{100, 100, 110, 100}, {100, 100, 100, 105}}, 100, 105},
        StrokeCase{"PenUpAndReturn", "BNR10D5", {{100, 100, 100, 105}}, 100, 105},
        StrokeCase{"ScaleFourIsOnePixelAUnit", "S4R10", {{100, 100, 110, 100}}, 110, 100},
        StrokeCase{"ScaleOneTruncates", "S1R10D5", {{100, 100, 102, 100}, {102, 100, 102, 101}}, 102, 101},
        StrokeCase{"ScaleThree", "S3R10", {{100, 100, 107, 100}}, 107, 100},
        StrokeCase{"ScaleMissingNumberIsOne", "SR10", {{100, 100, 102, 100}}, 102, 100},
        // Four quarter units are four moves of nothing, not one pixel.
        StrokeCase{"TruncatedPerMove", "S1R1R1R1R1", {{100, 100, 100, 100}}, 100, 100},
        StrokeCase{"DiagonalScaledOnEachAxis", "S6E10", {{100, 100, 115, 85}}, 115, 85},
        StrokeCase{"AbsoluteMoveIsNotScaled", "S8M50,60", {{100, 100, 50, 60}}, 50, 60},
        StrokeCase{"AbsoluteMoveWithBlanks", "BM 50 , 60", {}, 50, 60},
        StrokeCase{"RelativeMove", "M-3,4", {{100, 100, 97, 104}}, 97, 104},
        // 3 x 2 / 4 = 1.5 and -5 x 2 / 4 = -2.5, both truncated toward zero.
        StrokeCase{"RelativeMoveScaledPerAxis", "S2M+3,-5", {{100, 100, 101, 98}}, 101, 98},
        StrokeCase{"PenUpAbsoluteMove", "BM50,60R5", {{50, 60, 55, 60}}, 55, 60},
        // The pen may leave the screen; only what lies on it is drawn.
        StrokeCase{"ClippedAtTheRightEdge", "BM330,50L20", {{330, 50, 310, 50}}, 310, 50},
        StrokeCase{"ThroughTheTopLeftCorner", "BM0,0H10F20", {{0, 0, -10, -10}, {-10, -10, 10, 10}}, 10, 10}),
    [](const ::testing::TestParamInfo<StrokeCase>& test_info) { return std::string(test_info.param.name); });

TEST(TitleStrokeState, ColourAndScaleCarryOverToTheNextString) {
  HeadlessRun run("at 60 quit\n");
  Services& services = run.services();
  services.enter_graphics_screen();
  PenState pen;
  // One pen serves both strings, so colour 9 and scale 8 must be kept in it: R5 then covers 5 x 8
  // / 4 = 10 pixels, from x = 10 to 20.
  draw_strokes(services, pen, "C9 S8 BM10,10");
  draw_strokes(services, pen, "R5");
  EXPECT_EQ(pen.x, 20);
  // The end point of a line is drawn as well, so x = 20 is coloured and x = 21 is the first pixel
  // left black.
  EXPECT_EQ(services.read_pixel(20, 10), 9);
  EXPECT_EQ(services.read_pixel(21, 10), 0);
}

class StrokeErrors : public ::testing::TestWithParam<const char*> {};

// The failure is recorded inside the try block, where it is reached just when the string was
// accepted. The error's text is compared, so a service error of another kind fails too.
TEST_P(StrokeErrors, AreIllegalFunctionCalls) {
  HeadlessRun run("at 60 quit\n");
  run.services().enter_graphics_screen();
  PenState pen;
  try {
    draw_strokes(run.services(), pen, GetParam());
    ADD_FAILURE() << "\"" << GetParam() << "\" was accepted";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), ERROR_ILLEGAL_CALL) << error.detail();
  }
}

// Unknown commands, a separator or number with no command, coordinates cut short, and numbers out
// of range. S0 and S256 lie just outside the scales that are accepted, since S255 is used below.
INSTANTIATE_TEST_SUITE_P(TitleStrokes, StrokeErrors,
                         ::testing::Values("X", "P1,2", "R10;", "S0", "S256", "C256", "M10", "M10,", "M,5", "M+,5",
                                           "R99999", "10", ","));

// Lines too far off the screen for the drawing services are refused, not
// wrapped or overflowed.
TEST(TitleStrokeLimits, LineFarOffTheScreenIsAServiceError) {
  HeadlessRun run("at 60 quit\n");
  run.services().enter_graphics_screen();
  PenState pen;
  // The pen-up move comes to 32767 x 255 / 4 = 2088896 pixels and draws nothing; R1, 63 pixels at
  // this scale, is the move that would draw out there.
  EXPECT_THROW(draw_strokes(run.services(), pen, "S255 BR32767 R1"), ServiceError);
  const auto& pixels = run.machine().pixels;
  // The refusal must come before any pixel is set, so the screen is still blank.
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; }));
}

}  // namespace
}  // namespace vortan::title
