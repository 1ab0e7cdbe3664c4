/* Starts a program and reports how long it takes until its page is painted on
 * the X screen, judged from the screen's pixels only, the same way for every
 * program.
 *
 *   paint_probe [-t TIMEOUT_MS] -- PROGRAM [ARGS...]
 *
 * "Painted" means light grey text drawn on the page's near-black blue-tinted
 * background: the screen's first heading. A white first frame, a window title
 * or the bare root window never qualify. On success it prints one line
 * "<pid> <milliseconds>" and keeps running until it gets SIGTERM or SIGINT; it
 * then ends the program's process group and waits for the program. Exit status:
 * 0 after such an end, 2 bad use, 3 the screen was already painted, 4 the
 * program ended first, 5 timeout.
 */
#define _DEFAULT_SOURCE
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

/* A bright pixel counts as heading text only with page background this close
 * on its row; it keeps a light title bar or a white first frame out. The
 * screen is read only when it changed (X Damage): reading it in a tight loop
 * slows the X server enough to delay the very painting being timed. */
enum { kNeighbourhood = 3, kTextPixelsNeeded = 40, kIdleWakeMs = 50 };

static volatile sig_atomic_t stop_requested = 0;
static void on_stop(int signal_number) {
  (void)signal_number;
  stop_requested = 1;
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
};

static int screen_open(struct Screen* s) {
  s->display = XOpenDisplay(NULL);
  if (s->display == NULL) return 0;
  int number = DefaultScreen(s->display);
  s->root = RootWindow(s->display, number);
  s->width = DisplayWidth(s->display, number);
  s->height = DisplayHeight(s->display, number);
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

static int is_light_grey(unsigned r, unsigned g, unsigned b) {
  unsigned lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
  unsigned hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
  return lo >= 0x98 && hi - lo <= 0x20;
}

/* The page background #08090D and its blue-violet glow towards #4b5287; pure
 * black (the bare root) does not count. */
static int is_page_background(unsigned r, unsigned g, unsigned b) {
  return b <= 0x90 && r <= 0x50 && b >= r + 3 && b >= g + 2;
}

static void rgb(unsigned pixel, unsigned* r, unsigned* g, unsigned* b) {
  *r = (pixel >> 16) & 0xff;
  *g = (pixel >> 8) & 0xff;
  *b = pixel & 0xff;
}

static int background_beside(const unsigned* row, int x, int width) {
  for (int dx = -kNeighbourhood; dx <= kNeighbourhood; ++dx) {
    unsigned r, g, b;
    if (dx == 0 || x + dx < 0 || x + dx >= width) continue;
    rgb(row[x + dx], &r, &g, &b);
    if (is_page_background(r, g, b)) return 1;
  }
  return 0;
}

static int painted(const struct Screen* s) {
  int text_pixels = 0;
  for (int y = 0; y < s->height; ++y) {
    const unsigned* row = (const unsigned*)(s->image->data + (size_t)y * s->image->bytes_per_line);
    for (int x = 0; x < s->width; ++x) {
      unsigned r, g, b;
      rgb(row[x], &r, &g, &b);
      if (is_light_grey(r, g, b) && background_beside(row, x, s->width)) {
        if (++text_pixels >= kTextPixelsNeeded) return 1;
      }
    }
  }
  return 0;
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
  int timeout_ms = 30000;
  int first = 1;
  if (first + 1 < argc && strcmp(argv[first], "-t") == 0) {
    timeout_ms = atoi(argv[first + 1]);
    first += 2;
  }
  if (first < argc && strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc || timeout_ms <= 0) {
    fprintf(stderr, "usage: paint_probe [-t TIMEOUT_MS] -- PROGRAM [ARGS...]\n");
    return 2;
  }

  struct Screen screen = {0};
  if (!screen_open(&screen)) {
    fprintf(stderr, "paint_probe: cannot read the X screen (DISPLAY, MIT-SHM, 24-bit depth)\n");
    return 2;
  }
  XShmGetImage(screen.display, screen.root, screen.image, 0, 0, AllPlanes);
  if (painted(&screen)) {
    fprintf(stderr, "paint_probe: the screen already shows a painted page\n");
    return 3;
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

  for (;;) {
    int changed = screen_changed(&screen, kIdleWakeMs);
    double elapsed = now_ms() - start;
    if (changed) XShmGetImage(screen.display, screen.root, screen.image, 0, 0, AllPlanes);
    if (changed && painted(&screen)) {
      printf("%d %.1f\n", (int)pid, elapsed);
      fflush(stdout);
      break;
    }
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "paint_probe: the program ended before its page was painted\n");
      return 4;
    }
    if (elapsed > timeout_ms || stop_requested) {
      fprintf(stderr, "paint_probe: no painted page after %.0f ms\n", elapsed);
      end_program(pid);
      return 5;
    }
  }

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
