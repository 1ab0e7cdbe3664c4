#pragma once

#include <deque>
#include <optional>
#include <string>

#include <glib.h>

namespace horalia::test {

// Lines arriving on standard input while the event loop runs, handed out one at a time.
class InstructionQueue {
 public:
  InstructionQueue() = default;
  InstructionQueue(const InstructionQueue&) = delete;
  InstructionQueue& operator=(const InstructionQueue&) = delete;
  ~InstructionQueue();

  // Reads standard input from the default main context (the one the shell's loop runs).
  void watch_standard_input();

  std::optional<std::string> take();

 private:
  static gboolean on_readable(gint fd, GIOCondition condition, gpointer self);

  std::string partial_;
  std::deque<std::string> lines_;
  guint source_ = 0;
};

}  // namespace horalia::test
