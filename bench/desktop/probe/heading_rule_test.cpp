// The paint probe's rule on recorded screens and on frames drawn here: only the page's heading
// inside the client area counts; title bars, window icons, frame borders and blank client areas
// never do.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "heading_rule.h"

namespace {

// Runs shows_heading over rectangles cut from PNG screens and from frames painted with cairo, and
// compares each answer with the one its table row expects. Both routes end in client_of, which
// wraps part of a surface as a ClientImage without copying, so the surface has to stay alive while
// the image is in use. The drawing helpers paint over one another, so a background has to come
// before whatever lies on it. The last test checks the two per-mille counters on the same kinds of
// image.
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// A rectangle in surface pixels. client_of does not clip it, so it has to lie inside the surface.
struct Area {
  int x, y, width, height;
};

const std::string kFrames = HORALIA_PROBE_FRAMES;
const std::string kIcons = HORALIA_ICONS;

// Cairo reports a failed load through the surface's status and not as a null pointer, so the
// status is checked, with the path in the message. EXPECT is used because ASSERT cannot return
// from a function that yields a value.
Surface load_png(const std::string& path) {
  Surface surface(cairo_image_surface_create_from_png(path.c_str()));
  EXPECT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS) << path;
  return surface;
}

// Points at the area's first pixel but keeps the whole surface's stride, so stepping one row down
// skips the pixels outside the area. With a stride of 3200, the area at (50, 32) starts at byte 32
// * 3200 + 50 * 4 = 102600. Pixels have to be four bytes wide.
ClientImage client_of(cairo_surface_t* surface, Area area) {
  // Pending drawing has to reach the surface's memory before that memory is read directly.
  cairo_surface_flush(surface);
  const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return {data + static_cast<size_t>(area.y) * stride + static_cast<size_t>(area.x) * 4, stride,
          area.width, area.height};
}

Area whole(cairo_surface_t* surface) {
  return {0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

// --- Recorded screens ------------------------------------------------------------------------

struct Recorded {
  const char* name;
  const char* file;
  Area client;
  bool heading;
};

// title_bar_over_light_client: openbox's default decorations around horalia's window while its
// client area was still the toolkit's light default, taken when the earlier whole-screen rule
// reported "painted" (it took the window icon's strokes for text). heading_under_title_bar: the
// same window with its page painted. heading, floor_heading: undecorated windows at the top-left.
const Recorded kRecorded[] = {
    {"light client under a title bar",
     "title_bar_over_light_client.png",
     {50, 32, 700, 670},
     false},
    {"the same whole screen, icon included",
     "title_bar_over_light_client.png",
     {0, 0, 800, 720},
     false},
    {"title bar alone", "heading_under_title_bar.png", {50, 12, 700, 20}, false},
    {"page heading under a title bar", "heading_under_title_bar.png", {50, 32, 700, 128}, true},
    {"page heading, undecorated", "heading.png", {0, 0, 700, 150}, true},
    {"the corner buttons above it", "heading.png", {0, 0, 700, 48}, false},
    {"floor's heading", "floor_heading.png", {0, 0, 700, 150}, true},
};

// Shown by name in the test list, not as bytes.
void PrintTo(const Recorded& frame, std::ostream* out) { *out << frame.name; }

class RecordedScreen : public testing::TestWithParam<Recorded> {};

TEST_P(RecordedScreen, CountsOnlyThePagesHeading) {
  const Recorded& frame = GetParam();
  Surface screen = load_png(kFrames + "/" + frame.file);
  ASSERT_TRUE(screen);
  const ClientImage image = client_of(screen.get(), frame.client);
  EXPECT_EQ(shows_heading(&image) != 0, frame.heading) << frame.name;
}

INSTANTIATE_TEST_SUITE_P(Frames, RecordedScreen, testing::ValuesIn(kRecorded),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "page
                           // heading, undecorated" becomes "page_heading__undecorated". Rows have
                           // to stay distinct after this replacement.
                           std::string name = info.param.name;
                           for (char& c : name) {
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// --- Frames drawn here ------------------------------------------------------------------------

constexpr int kWidth = 700, kHeight = 400;

// Covers the whole surface with an opaque colour, channels from 0 to 1, and so wipes anything
// drawn earlier.
void fill(cairo_t* cr, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
}

void page_background(cairo_t* cr) { fill(cr, 0x08 / 255.0, 0x09 / 255.0, 0x0d / 255.0); }

// The page's glow: #4B5287 at the top, fading to the background.
void page_glow(cairo_t* cr) {
  page_background(cr);
  // The centre lies 20 px above the frame. Both end colours pass is_page_background, #08090D just
  // barely: its blue, 13, is exactly green plus 4. Text on the glow can therefore still count as
  // glyphs.
  cairo_pattern_t* glow = cairo_pattern_create_radial(kWidth / 2.0, -20, 0, kWidth / 2.0, -20, 600);
  cairo_pattern_add_color_stop_rgb(glow, 0, 0x4b / 255.0, 0x52 / 255.0, 0x87 / 255.0);
  cairo_pattern_add_color_stop_rgb(glow, 1, 0x08 / 255.0, 0x09 / 255.0, 0x0d / 255.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this gives up only the one from its
  // creation.
  cairo_pattern_destroy(glow);
}

// x and y give the start of the baseline, not the top-left corner. The colour passes
// is_light_grey: its lowest channel is 209, above 152, and its channels differ by 10, within 32.
void text(cairo_t* cr, const char* words, double size, double x, double y) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_set_source_rgb(cr, 0xd1 / 255.0, 0xd5 / 255.0, 0xdb / 255.0);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, words);
}

void heading(cairo_t* cr) { text(cr, "Fecha \u00bb Timestamp", 24, 220, 100); }

// Scales by width alone, so the height follows the picture's proportions. Translating before
// scaling keeps x and y in frame pixels, and the save and restore pair keeps the scale from
// reaching later drawing.
void icon(cairo_t* cr, const char* file, int size, double x, double y) {
  Surface picture = load_png(kIcons + "/" + file);
  const double scale = static_cast<double>(size) / cairo_image_surface_get_width(picture.get());
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A stroke is centred on its path, so the rectangle is inset by half the width to stay wholly
// visible: at width 4 the path runs from 2 to 698 and the left edge covers 0 to 4. A row crosses
// at most two such strokes, far below the 12 required.
void border(cairo_t* cr, double width) {
  cairo_set_source_rgb(cr, 0xd0 / 255.0, 0xd0 / 255.0, 0xd0 / 255.0);
  cairo_set_line_width(cr, width);
  cairo_rectangle(cr, width / 2, width / 2, kWidth - width, kHeight - width);
  cairo_stroke(cr);
}

// A title bar 24 px high over a client area below it; `title` in its middle.
void title_bar(cairo_t* cr, const char* title) {
  // This dark blue also passes is_page_background, so light text on the bar could count as glyphs
  // if the client area included it.
  cairo_set_source_rgb(cr, 0x10 / 255.0, 0x14 / 255.0, 0x30 / 255.0);
  cairo_rectangle(cr, 0, 0, kWidth, 24);
  cairo_fill(cr);
  icon(cr, "32x32.png", 16, 4, 4);
  text(cr, title, 12, 300, 17);
}

// Unlike Recorded, the name is used unchanged as the test name, so it has to be made of letters,
// digits and underscores already.
struct Drawn {
  const char* name;
  std::function<void(cairo_t*)> draw;
  Area client;
  bool heading;
};

const Area kAll{0, 0, kWidth, kHeight};
// The 24 here has to match the bar height in title_bar, or rows of the bar would enter the client
// area.
const Area kBelowTitleBar{0, 24, kWidth, kHeight - 24};

// The negative rows each withhold something the rule needs. Blank white has light pixels but no
// page background beside them, and the heading on a light client has the right text on the wrong
// background.
const Drawn kDrawn[] = {
    {"blank_light", [](cairo_t* cr) { fill(cr, 0xf6 / 255.0, 0xf5 / 255.0, 0xf4 / 255.0); }, kAll,
     false},
    {"blank_white", [](cairo_t* cr) { fill(cr, 1, 1, 1); }, kAll, false},
    {"blank_black", [](cairo_t* cr) { fill(cr, 0, 0, 0); }, kAll, false},
    {"blank_page_background", page_background, kAll, false},
    {"blank_page_glow", page_glow, kAll, false},
    {"thin_light_frame_border", [](cairo_t* cr) { page_glow(cr), border(cr, 1); }, kAll, false},
    {"wide_light_frame_border", [](cairo_t* cr) { page_glow(cr), border(cr, 4); }, kAll, false},
    {"window_icon_16", [](cairo_t* cr) { page_glow(cr), icon(cr, "32x32.png", 16, 40, 40); }, kAll,
     false},
    {"window_icon_48", [](cairo_t* cr) { page_glow(cr), icon(cr, "128x128.png", 48, 40, 40); },
     kAll, false},
    {"window_icon_256", [](cairo_t* cr) { page_glow(cr), icon(cr, "128x128@2x.png", 256, 40, 40); },
     kAll, false},
    {"row_of_window_icons",
     [](cairo_t* cr) {
       page_glow(cr);
       // Draws 19 icons, at x = 10 to 658, with 4 px gaps. The row is 32 px high and spans 680 px,
       // so neither the height cap nor the minimum width can be relied on to reject it.
       for (int x = 10; x < kWidth - 32; x += 36) icon(cr, "32x32.png", 32, x, 60);
     },
     kAll, false},
    {"window_title_on_the_page",
     [](cairo_t* cr) { page_glow(cr), text(cr, "Horalia", 24, 300, 100); }, kAll, false},
    {"title_bar_over_blank_client",
     [](cairo_t* cr) { page_background(cr), title_bar(cr, "Horalia"); }, kBelowTitleBar, false},
    {"heading_text_in_the_title_bar",
     [](cairo_t* cr) {
       page_background(cr), title_bar(cr, "");
       // The baseline at 19 keeps the text in the bar, above row 24 where the client area begins,
       // so the answer depends on the crop.
       text(cr, "Fecha \u00bb Timestamp", 16, 250, 19);
     },
     kBelowTitleBar, false},
    {"heading_on_the_page_background", [](cairo_t* cr) { page_background(cr), heading(cr); }, kAll,
     true},
    {"heading_on_the_glow", [](cairo_t* cr) { page_glow(cr), heading(cr); }, kAll, true},
    {"heading_below_a_title_bar",
     [](cairo_t* cr) { page_glow(cr), title_bar(cr, "Horalia"), heading(cr); }, kBelowTitleBar,
     true},
    {"heading_on_a_light_client",
     [](cairo_t* cr) { fill(cr, 0xf6 / 255.0, 0xf5 / 255.0, 0xf4 / 255.0), heading(cr); }, kAll,
     false},
};

void PrintTo(const Drawn& frame, std::ostream* out) { *out << frame.name; }

class DrawnFrame : public testing::TestWithParam<Drawn> {};

TEST_P(DrawnFrame, CountsOnlyThePagesHeading) {
  const Drawn& frame = GetParam();
  // RGB24 stores each pixel in 32 bits with the top byte unused, the layout ClientImage expects. A
  // new surface for each case keeps drawings from leaking between them.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
  cairo_t* cr = cairo_create(surface.get());
  frame.draw(cr);
  cairo_destroy(cr);
  const ClientImage image = client_of(surface.get(), frame.client);
  EXPECT_EQ(shows_heading(&image) != 0, frame.heading) << frame.name;
}

INSTANTIATE_TEST_SUITE_P(Frames, DrawnFrame, testing::ValuesIn(kDrawn),
                         [](const auto& info) { return std::string(info.param.name); });

// --- How light a frame is ---------------------------------------------------------------------

TEST(FrameShares, LightAndPageBackground) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100));
  cairo_t* cr = cairo_create(surface.get());
  fill(cr, 0xf6 / 255.0, 0xf5 / 255.0, 0xf4 / 255.0);
  // The rectangle covers 7500 of 10000 pixels, which gives 750 per mille background and leaves 250
  // light. Its edges fall on whole pixels, so no blended colours disturb the exact counts.
  cairo_rectangle(cr, 0, 0, 100, 75);
  cairo_set_source_rgb(cr, 0x08 / 255.0, 0x09 / 255.0, 0x0d / 255.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  const ClientImage image = client_of(surface.get(), whole(surface.get()));
  EXPECT_EQ(light_per_mille(&image), 250);
  EXPECT_EQ(page_background_per_mille(&image), 750);

  Surface screen = load_png(kFrames + "/title_bar_over_light_client.png");
  const ClientImage client = client_of(screen.get(), {50, 32, 700, 670});
  // The division rounds down, so 1000 requires all 469000 pixels to be light, while the 0 below
  // still allows up to 468 background pixels.
  EXPECT_EQ(light_per_mille(&client), 1000);
  EXPECT_EQ(page_background_per_mille(&client), 0);
}

}  // namespace
