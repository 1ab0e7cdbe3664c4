#pragma once

// The runtime's way into the host's message loop: work done later (every completion, every
// event), and the test's instructions, read from standard input on a thread of their own and
// run on the window thread.

#include <functional>
#include <string>

namespace recording {

// Starts on the calling thread, the host's window thread; again does nothing.
void start_loop();

// Runs `work` from the message loop, after `delay_ms` or at the loop's next turn.
void later(std::function<void()> work, unsigned delay_ms = 0);

// Runs one instruction line (instructions.cpp).
void run_instruction(const std::string& line);

}  // namespace recording
