/* Whether a window's client area shows the page's heading, judged from its
 * pixels alone; and how much of it is light, for the first frames after the
 * window maps. Pixels are 32-bit 0x00RRGGBB, rows `stride` bytes apart. */
#ifndef HORALIA_HEADING_RULE_H
#define HORALIA_HEADING_RULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ClientImage {
  const unsigned char* pixels; /* the client area's top-left pixel */
  size_t stride;               /* bytes from one row to the next */
  int width, height;
};

/* A line of heading text: light-grey glyphs on the page's near-black,
 * blue-tinted background, one line high and wide enough for a few words. */
int shows_heading(const struct ClientImage* image);

/* Per mille of the client area's pixels that are light (every channel at
 * least 0xb0): the toolkit's default background, a white web view. */
int light_per_mille(const struct ClientImage* image);

/* Per mille of the client area's pixels that are the page background #08090D. */
int page_background_per_mille(const struct ClientImage* image);

#ifdef __cplusplus
}
#endif

#endif
