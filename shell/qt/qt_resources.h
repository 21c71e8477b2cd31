// The program icon, drawn rather than shipped: three record circles in the state colours.
#pragma once

#include <QIcon>

namespace demo {

QIcon ProgramIcon();

}  // namespace demo
