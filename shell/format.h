// printf-style formatting into a std::string, for the programs' status texts.
#pragma once

#include <string>

namespace demo {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace demo
