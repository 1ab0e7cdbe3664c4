#include "test_host/instruction_queue.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <glib-unix.h>

namespace horalia::test {

InstructionQueue::~InstructionQueue() {
  if (source_ != 0) g_source_remove(source_);
}

void InstructionQueue::watch_standard_input() {
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  source_ = g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                          on_readable, this);
}

std::optional<std::string> InstructionQueue::take() {
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

gboolean InstructionQueue::on_readable(gint fd, GIOCondition, gpointer self) {
  auto* queue = static_cast<InstructionQueue*>(self);
  char buffer[4096];
  while (true) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      queue->partial_.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) break;
    queue->source_ = 0;  // end of input
    return G_SOURCE_REMOVE;
  }
  std::size_t end;
  while ((end = queue->partial_.find('\n')) != std::string::npos) {
    std::string line = queue->partial_.substr(0, end);
    queue->partial_.erase(0, end + 1);
    if (!line.empty()) queue->lines_.push_back(std::move(line));
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace horalia::test
