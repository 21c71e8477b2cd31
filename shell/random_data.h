// Random records without a data file, as Rindle, Pellam and Corvane make them: two-digit keys
// from a generator the caller owns (tests seed it), and the dialog that asks how many.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace demo {

// Random keys have two digits; repeats are allowed.
constexpr int kRandomKeyMin = 10;
constexpr int kRandomKeyMax = 99;

// The count's edit field.
enum : int { IDC_RECORD_COUNT = 1030 };

// n random keys.
std::vector<std::int32_t> RandomKeys(int n, std::mt19937& gen);

// Dialog `id` with the caption `caption`: how many records, 1 to `most`.
DialogTemplate RecordCountTemplate(int id, const std::string& caption, int most);
// Asks `tpl` (a RecordCountTemplate of `most`) proposing `proposed`: the count taken, or
// nothing when the dialog was cancelled.
std::optional<int> AskRecordCount(Platform& platform, const DialogTemplate& tpl, int proposed,
                                  int most);

}  // namespace demo
