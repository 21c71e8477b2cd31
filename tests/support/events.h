// Reading the events a run recorded.
#pragma once

#include <string_view>
#include <vector>

#include "shell/platform.h"

namespace demo::testing {

// Events of one kind, in order.
inline std::vector<TraceEvent> OfKind(const std::vector<TraceEvent>& all, std::string_view ev) {
    std::vector<TraceEvent> out;
    for (const auto& e : all)
        if (e.ev == ev) out.push_back(e);
    return out;
}

}  // namespace demo::testing
