// Corvane's About box when it works in a folder of its own (started from its menu entry):
// the box names that folder, where its small files and its sorted file go.
#pragma once

#include <string>

#include "shell/platform.h"

namespace corvane {

// Dialog 100 as the About box, widened to name `folder` under its (empty) message line.
demo::DialogTemplate AboutNamingWorkFolder(const std::string& folder);

}  // namespace corvane
