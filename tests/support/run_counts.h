// How a test names a run's counts when they differ.
#pragma once

#include <ostream>

#include "shell/demo_shell.h"

namespace demo {

inline void PrintTo(const RunCounts& c, std::ostream* os) {
    *os << c.comparisons << " comparisons, " << c.moves << " moves";
}

}  // namespace demo
