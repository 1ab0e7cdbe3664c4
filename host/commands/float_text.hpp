#pragma once

#include <string>

namespace horalia {

// The shortest decimal text that reads back as `value`, laid out for error texts: whole numbers
// below 1e16 in magnitude end in ".0" (1000.0, -0.0), other numbers from 1e-5 up to 1e16 are
// written plainly (1.5, 0.001), and the rest as digits and exponent (1e20, 1.5e-7).
std::string float_text(double value);

}  // namespace horalia
