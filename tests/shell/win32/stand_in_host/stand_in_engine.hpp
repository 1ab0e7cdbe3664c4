#pragma once

// An engine for the tests, behind the same seam as the system web view: it shows a plain child
// window where the page would be, records every call the window makes of it, and plays the page
// and the runtime from instructions on standard input, one JSON object a line:
//   {"op":"post","text":T,"source":A,"top":B}   a document at A posts T (B: from the top frame)
//   {"op":"request","address":A}                 the view requests A under the app's scheme
//   {"op":"navigate","address":A,"top":B}        a navigation of the top frame or a frame starts
//   {"op":"end","kind":"page"|"engine"}          the page's or the engine's process ends
//   {"op":"dialog","kind":K}                     the page opens an alert, confirm, prompt or
//                                                beforeunload dialog
//   {"op":"permission","kind":K}                 the page asks for "clipboard-read" or another
//                                                permission
// Environment: HORALIA_STAND_IN_FAIL=runtime (no runtime) or =create (the view cannot be made).

#include <memory>

#include "host/shell/win32/engine.hpp"

namespace horalia::test {

std::unique_ptr<shell::win32::EngineRuntime> stand_in_runtime();

}  // namespace horalia::test
