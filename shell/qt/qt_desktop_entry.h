// The program's menu entry, named to the window system: a Wayland desktop matches a window to
// its entry (name and icon) by it, as an X desktop does by the window's class.
#pragma once

#include <string>

namespace demo {

// `id` is the entry's file name without ".desktop"; may be called before the application
// object exists.
void NameDesktopEntry(const std::string& id);

}  // namespace demo
