/* Starts a program and reports how long it takes until its window shows the
 * page's heading, judged from the pixels of that window's client area only,
 * the same way for every program.
 *
 *   paint_probe [-t TIMEOUT_MS] [-n TITLE] [-u] [-f FRAMES_FILE] [-s SHOT_FILE]
 *               -- PROGRAM [ARGS...]
 *
 * The window is the first viewable top-level window of the started process or
 * one of its descendants (_NET_WM_PID), or with -n the one titled TITLE. Its
 * client area is read (MIT-SHM) each time X Damage reports a change on the
 * screen; decorations, title bar, window icon and the rest of the screen are
 * never looked at. "Painted" is the rule of heading_rule.c: a line of
 * light-grey heading text on the page's background.
 *
 *   -u  refuse (status 6) unless the window is undecorated (_NET_FRAME_EXTENTS
 *       all zero) at the top-left corner of the screen, as the benchmarks need
 *   -f  one line per frame read from the window's map to the heading:
 *       "<ms> <light per mille> <page background per mille> <heading 0|1>"
 *   -s  the client area at the moment of the report, as a binary PPM
 *
 * On success it prints one line "<pid> <milliseconds>" and keeps running until
 * it gets SIGTERM or SIGINT; it then ends the program's process group and
 * waits for the program. Exit status: 0 after such an end, 2 bad use, 4 the
 * program ended first, 5 timeout, 6 the window is decorated or elsewhere
 * (with -u).
 */
#define _DEFAULT_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "heading_rule.h"

/* The screen is read only when it changed (X Damage): reading it in a tight
 * loop slows the X server enough to delay the very painting being timed. */
enum { kIdleWakeMs = 50, kSearchDepth = 3 };

static volatile sig_atomic_t stop_requested = 0;
static void on_stop(int signal_number) {
  (void)signal_number;
  stop_requested = 1;
}

/* Windows come and go while the tree is walked; a vanished one is no error. */
static int ignore_x_error(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Screen {
  Display* display;
  Window root;
  XImage* image;
  XShmSegmentInfo shm;
  Damage damage;
  int width, height;
  Atom wm_pid, net_wm_name, utf8_string, frame_extents;
};

static int screen_open(struct Screen* s) {
  s->display = XOpenDisplay(NULL);
  if (s->display == NULL) return 0;
  XSetErrorHandler(ignore_x_error);
  int number = DefaultScreen(s->display);
  s->root = RootWindow(s->display, number);
  s->width = DisplayWidth(s->display, number);
  s->height = DisplayHeight(s->display, number);
  s->wm_pid = XInternAtom(s->display, "_NET_WM_PID", False);
  s->net_wm_name = XInternAtom(s->display, "_NET_WM_NAME", False);
  s->utf8_string = XInternAtom(s->display, "UTF8_STRING", False);
  s->frame_extents = XInternAtom(s->display, "_NET_FRAME_EXTENTS", False);
  if (!XShmQueryExtension(s->display)) return 0;
  s->image = XShmCreateImage(s->display, DefaultVisual(s->display, number),
                             DefaultDepth(s->display, number), ZPixmap, NULL, &s->shm, s->width,
                             s->height);
  if (s->image == NULL || s->image->bits_per_pixel != 32) return 0;
  s->shm.shmid =
      shmget(IPC_PRIVATE, (size_t)s->image->bytes_per_line * s->height, IPC_CREAT | 0600);
  if (s->shm.shmid < 0) return 0;
  s->shm.shmaddr = s->image->data = shmat(s->shm.shmid, NULL, 0);
  /* Marked for removal now, so no segment outlives the probe. */
  shmctl(s->shm.shmid, IPC_RMID, NULL);
  s->shm.readOnly = False;
  if (!XShmAttach(s->display, &s->shm)) return 0;
  int damage_event, damage_error;
  if (!XDamageQueryExtension(s->display, &damage_event, &damage_error)) return 0;
  s->damage = XDamageCreate(s->display, s->root, XDamageReportNonEmpty);
  return 1;
}

/* Waits up to `ms` for the screen to change; true if it did. */
static int screen_changed(struct Screen* s, int ms) {
  if (XPending(s->display) == 0) {
    struct pollfd x = {.fd = ConnectionNumber(s->display), .events = POLLIN};
    if (poll(&x, 1, ms) <= 0) return 0;
  }
  int changed = 0;
  while (XPending(s->display) > 0) {
    XEvent event;
    XNextEvent(s->display, &event);
    changed = 1;
  }
  if (changed) XDamageSubtract(s->display, s->damage, None, None);
  return changed;
}

/* The first `count` 32-bit items of a property, or 0 if it has fewer. */
static int cardinals(struct Screen* s, Window window, Atom name, unsigned long* out, int count) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(s->display, window, name, 0, count, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) != Success ||
      data == NULL) {
    return 0;
  }
  int ok = format == 32 && items >= (unsigned long)count;
  if (ok) memcpy(out, data, sizeof(unsigned long) * count);
  XFree(data);
  return ok;
}

static pid_t parent_of(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE* file = fopen(path, "r");
  if (file == NULL) return 0;
  char text[512];
  size_t length = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  text[length] = '\0';
  const char* after_name = strrchr(text, ')');
  int parent = 0;
  if (after_name == NULL || sscanf(after_name + 1, " %*c %d", &parent) != 1) return 0;
  return parent;
}

static int descends_from(pid_t pid, pid_t ancestor) {
  for (int i = 0; i < 32 && pid > 1; ++i) {
    if (pid == ancestor) return 1;
    pid = parent_of(pid);
  }
  return 0;
}

static int titled(struct Screen* s, Window window, const char* title) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = NULL;
  int same = 0;
  if (XGetWindowProperty(s->display, window, s->net_wm_name, 0, 1024, False, s->utf8_string, &type,
                         &format, &items, &after, &data) == Success &&
      data != NULL) {
    same = format == 8 && strlen(title) == items && memcmp(data, title, items) == 0;
    XFree(data);
    if (same) return 1;
  }
  char* name = NULL;
  if (XFetchName(s->display, window, &name) && name != NULL) {
    same = strcmp(name, title) == 0;
    XFree(name);
  }
  return same;
}

static int is_programs_window(struct Screen* s, Window window, pid_t pid, const char* title) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(s->display, window, &attributes)) return 0;
  if (attributes.map_state != IsViewable || attributes.override_redirect) return 0;
  if (title != NULL) return titled(s, window, title);
  unsigned long owner = 0;
  return cardinals(s, window, s->wm_pid, &owner, 1) && descends_from((pid_t)owner, pid);
}

/* Depth first from the root: a window manager puts each client in a frame. */
static Window find_window(struct Screen* s, Window parent, int depth, pid_t pid,
                          const char* title) {
  Window root_back, parent_back, *children = NULL;
  unsigned count = 0;
  if (!XQueryTree(s->display, parent, &root_back, &parent_back, &children, &count)) return None;
  Window found = None;
  for (unsigned i = count; i-- > 0 && found == None;) { /* topmost first */
    if (is_programs_window(s, children[i], pid, title)) {
      found = children[i];
    } else if (depth > 1) {
      found = find_window(s, children[i], depth - 1, pid, title);
    }
  }
  if (children != NULL) XFree(children);
  return found;
}

struct Area {
  int x, y, width, height;
};

/* The client area in screen coordinates, cut to the screen. */
static int client_area(struct Screen* s, Window window, struct Area* area) {
  XWindowAttributes attributes;
  Window child;
  if (!XGetWindowAttributes(s->display, window, &attributes) ||
      attributes.map_state != IsViewable ||
      !XTranslateCoordinates(s->display, window, s->root, 0, 0, &area->x, &area->y, &child)) {
    return 0;
  }
  area->width = attributes.width;
  area->height = attributes.height;
  if (area->x < 0) area->width += area->x, area->x = 0;
  if (area->y < 0) area->height += area->y, area->y = 0;
  if (area->x + area->width > s->width) area->width = s->width - area->x;
  if (area->y + area->height > s->height) area->height = s->height - area->y;
  return area->width > 0 && area->height > 0;
}

static struct ClientImage client_image(const struct Screen* s, const struct Area* area) {
  struct ClientImage image = {(const unsigned char*)s->image->data +
                                  (size_t)area->y * s->image->bytes_per_line + (size_t)area->x * 4,
                              (size_t)s->image->bytes_per_line, area->width, area->height};
  return image;
}

static int undecorated_top_left(struct Screen* s, Window window, const struct Area* area) {
  unsigned long extents[4];
  if (!cardinals(s, window, s->frame_extents, extents, 4)) return 0;
  return extents[0] == 0 && extents[1] == 0 && extents[2] == 0 && extents[3] == 0 && area->x == 0 &&
         area->y == 0;
}

static int save_ppm(const char* path, const struct ClientImage* image) {
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 0;
  fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; ++y) {
    const unsigned* row = (const unsigned*)(image->pixels + (size_t)y * image->stride);
    for (int x = 0; x < image->width; ++x) {
      unsigned char rgb[3] = {(row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff};
      fwrite(rgb, 1, 3, file);
    }
  }
  return fclose(file) == 0;
}

static void end_program(pid_t pid) {
  kill(-pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, NULL, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(-pid, SIGKILL);
  waitpid(pid, NULL, 0);
}

int main(int argc, char** argv) {
  int timeout_ms = 30000, require_undecorated = 0, first = 1;
  const char *title = NULL, *frames_path = NULL, *shot_path = NULL;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    const char* flag = argv[first];
    if (strcmp(flag, "--") == 0) {
      ++first;
      break;
    }
    if (strcmp(flag, "-u") == 0) {
      require_undecorated = 1;
      continue;
    }
    if (first + 1 >= argc) break;
    if (strcmp(flag, "-t") == 0) {
      timeout_ms = atoi(argv[++first]);
    } else if (strcmp(flag, "-n") == 0) {
      title = argv[++first];
    } else if (strcmp(flag, "-f") == 0) {
      frames_path = argv[++first];
    } else if (strcmp(flag, "-s") == 0) {
      shot_path = argv[++first];
    } else {
      first = argc;
    }
  }
  if (first >= argc || timeout_ms <= 0) {
    fprintf(stderr,
            "usage: paint_probe [-t TIMEOUT_MS] [-n TITLE] [-u] [-f FRAMES_FILE] [-s SHOT_FILE]"
            " -- PROGRAM [ARGS...]\n");
    return 2;
  }

  struct Screen screen = {0};
  if (!screen_open(&screen)) {
    fprintf(stderr, "paint_probe: cannot read the X screen (DISPLAY, MIT-SHM, 24-bit depth)\n");
    return 2;
  }
  FILE* frames = NULL;
  if (frames_path != NULL && (frames = fopen(frames_path, "w")) == NULL) {
    fprintf(stderr, "paint_probe: cannot write %s: %s\n", frames_path, strerror(errno));
    return 2;
  }

  struct sigaction stop = {0};
  stop.sa_handler = on_stop;
  sigaction(SIGTERM, &stop, NULL);
  sigaction(SIGINT, &stop, NULL);

  double start = now_ms();
  pid_t pid = fork();
  if (pid < 0) {
    perror("paint_probe: fork");
    return 2;
  }
  if (pid == 0) {
    /* Its own process group, so the whole program can be ended at once. */
    setpgid(0, 0);
    execvp(argv[first], argv + first);
    fprintf(stderr, "paint_probe: cannot start %s: %s\n", argv[first], strerror(errno));
    _exit(127);
  }
  setpgid(pid, pid);

  Window window = None;
  struct Area area;
  for (;;) {
    int changed = screen_changed(&screen, kIdleWakeMs);
    double elapsed = now_ms() - start;
    if (window == None) {
      window = find_window(&screen, screen.root, kSearchDepth, pid, title);
      /* Whatever it drew before it was found is read now. */
      changed = changed || window != None;
    }
    if (changed && window != None && client_area(&screen, window, &area)) {
      XShmGetImage(screen.display, screen.root, screen.image, 0, 0, AllPlanes);
      struct ClientImage image = client_image(&screen, &area);
      int heading = shows_heading(&image);
      if (frames != NULL) {
        fprintf(frames, "%.1f %d %d %d\n", elapsed, light_per_mille(&image),
                page_background_per_mille(&image), heading);
      }
      if (heading) {
        if (require_undecorated && !undecorated_top_left(&screen, window, &area)) {
          fprintf(stderr,
                  "paint_probe: the window is decorated or not at the top-left corner (client "
                  "area at %d,%d): the window manager's configuration was not loaded\n",
                  area.x, area.y);
          end_program(pid);
          return 6;
        }
        if (shot_path != NULL && !save_ppm(shot_path, &image)) {
          fprintf(stderr, "paint_probe: cannot write %s\n", shot_path);
        }
        printf("%d %.1f\n", (int)pid, elapsed);
        fflush(stdout);
        break;
      }
    }
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "paint_probe: the program ended before its heading was painted\n");
      return 4;
    }
    if (elapsed > timeout_ms || stop_requested) {
      fprintf(stderr, "paint_probe: no heading in %s after %.0f ms\n",
              window == None ? "any window of the program" : "its window", elapsed);
      end_program(pid);
      return 5;
    }
  }
  if (frames != NULL) fclose(frames);

  XDamageDestroy(screen.display, screen.damage);
  XShmDetach(screen.display, &screen.shm);
  shmdt(screen.shm.shmaddr);
  XCloseDisplay(screen.display);
  while (!stop_requested) {
    if (waitpid(pid, NULL, WNOHANG) == pid) return 4;
    usleep(50000);
  }
  end_program(pid);
  return 0;
}
