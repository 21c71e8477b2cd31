// Starting a demo program on Qt: the application object, font mapping, translations, the
// platform and the main dialog, run modally until it closes.
#pragma once

#include <functional>
#include <memory>

#include "shell/demo_shell.h"

namespace demo {

using ShellFactory = std::function<std::unique_ptr<DemoShell>(Platform&)>;

// Maps the Windows font names to the faces installed here and loads Qt's Chinese texts.
// Call once after the QApplication exists.
void PrepareApplication();

// Returns the process exit code.
int RunDemoProgram(int argc, char** argv, const ShellFactory& make);

}  // namespace demo
