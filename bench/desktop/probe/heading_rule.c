#include "heading_rule.h"

/* A bright pixel counts as glyph only with page background this close on its
 * row: a light title bar, a white frame or a light border has none. A line of
 * the heading ("Fecha » Timestamp", 24 px bold italic) is about 30 px high
 * and 200 px wide and crosses some 25 glyph strokes on its middle rows; a
 * window icon crosses a handful, a border or rule one, a window title is
 * narrower, and a picture is taller than any line of text. */
enum {
  kNeighbourhood = 3,
  kMinLineRows = 8,
  kMaxLineRows = 48,
  kMinStrokesOnARow = 12,
  kMinLineWidth = 150,
};

static void rgb(unsigned pixel, unsigned* r, unsigned* g, unsigned* b) {
  *r = (pixel >> 16) & 0xff;
  *g = (pixel >> 8) & 0xff;
  *b = pixel & 0xff;
}

static int is_light_grey(unsigned pixel) {
  unsigned r, g, b;
  rgb(pixel, &r, &g, &b);
  unsigned lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
  unsigned hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
  return lo >= 0x98 && hi - lo <= 0x20;
}

/* The page background #08090D and its blue-violet glow towards #4B5287: red
 * and green nearly equal, blue above both. Pure black (a bare root, an empty
 * window) does not count, nor the steel blue of the window icon, whose green
 * stands well above its red. */
static int is_page_background(unsigned pixel) {
  unsigned r, g, b;
  rgb(pixel, &r, &g, &b);
  return r <= 0x50 && b <= 0x90 && g >= r && g <= r + 10 && b >= g + 4;
}

static const unsigned* row_of(const struct ClientImage* image, int y) {
  return (const unsigned*)(image->pixels + (size_t)y * image->stride);
}

static int is_glyph(const unsigned* row, int x, int width) {
  if (!is_light_grey(row[x])) return 0;
  for (int dx = -kNeighbourhood; dx <= kNeighbourhood; ++dx) {
    if (dx == 0 || x + dx < 0 || x + dx >= width) continue;
    if (is_page_background(row[x + dx])) return 1;
  }
  return 0;
}

struct Line {
  int rows, most_strokes, left, right;
};

static int is_heading_line(const struct Line* line) {
  return line->rows >= kMinLineRows && line->rows <= kMaxLineRows &&
         line->most_strokes >= kMinStrokesOnARow && line->right - line->left >= kMinLineWidth;
}

int shows_heading(const struct ClientImage* image) {
  struct Line line = {0, 0, 0, 0};
  for (int y = 0; y < image->height; ++y) {
    const unsigned* row = row_of(image, y);
    int strokes = 0, left = -1, right = -1, in_stroke = 0;
    for (int x = 0; x < image->width; ++x) {
      int glyph = is_glyph(row, x, image->width);
      if (glyph && !in_stroke) ++strokes;
      if (glyph) {
        if (left < 0) left = x;
        right = x;
      }
      in_stroke = glyph;
    }
    if (strokes == 0) {
      if (is_heading_line(&line)) return 1;
      line.rows = 0;
      continue;
    }
    if (line.rows == 0) {
      line = (struct Line){0, 0, left, right};
    }
    ++line.rows;
    if (strokes > line.most_strokes) line.most_strokes = strokes;
    if (left < line.left) line.left = left;
    if (right > line.right) line.right = right;
  }
  return is_heading_line(&line);
}

int light_per_mille(const struct ClientImage* image) {
  long light = 0, all = (long)image->width * image->height;
  for (int y = 0; y < image->height; ++y) {
    const unsigned* row = row_of(image, y);
    for (int x = 0; x < image->width; ++x) {
      unsigned r, g, b;
      rgb(row[x], &r, &g, &b);
      if (r >= 0xb0 && g >= 0xb0 && b >= 0xb0) ++light;
    }
  }
  return all > 0 ? (int)(light * 1000 / all) : 0;
}

int page_background_per_mille(const struct ClientImage* image) {
  long same = 0, all = (long)image->width * image->height;
  for (int y = 0; y < image->height; ++y) {
    const unsigned* row = row_of(image, y);
    for (int x = 0; x < image->width; ++x) {
      if ((row[x] & 0xffffff) == 0x08090d) ++same;
    }
  }
  return all > 0 ? (int)(same * 1000 / all) : 0;
}
