/*
 * Draws random record keys and asks the user for a record count, through a dialog whose template
 * is built here and run by the caller's platform.
 */
#include "shell/random_data.h"

#include "shell/format.h"

namespace demo {

// Both key bounds are inclusive and keys may repeat; `n` of zero or less gives an empty list.
// Drawing advances the caller's `gen`.
std::vector<std::int32_t> RandomKeys(int n, std::mt19937& gen) {
    std::uniform_int_distribution<int> key(kRandomKeyMin, kRandomKeyMax);
    std::vector<std::int32_t> out;
    for (int i = 1; i <= n; ++i) out.push_back(key(gen));
    return out;
}

DialogTemplate RecordCountTemplate(int id, const std::string& caption, int most) {
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 180;
    t.h = 70;
    ControlTemplate count{IDC_RECORD_COUNT, ControlKind::Edit, "", 100, 14, 50, 14};
    count.field.integer = true;
    count.field.range = std::make_pair(1, most);
    t.controls = {
        {0, ControlKind::Static, Format("记录个数(1～%d):", most), 16, 17, 82, 10},
        count,
        {1, ControlKind::DefaultButton, "确  定", 30, 44, 50, 14},
        {2, ControlKind::Button, "取  消", 100, 44, 50, 14},
    };
    return t;
}

// Pass the same `most` as the template was built with: with 50 there and 20 here, an entered 30
// comes back as nullopt, just like a cancelled dialog.
std::optional<int> AskRecordCount(Platform& platform, const DialogTemplate& tpl, int proposed,
                                  int most) {
    DialogData data;
    data.radio = -1;
    data.edits = {{IDC_RECORD_COUNT, std::to_string(proposed)}};
    if (!platform.RunDialog(tpl, data)) return std::nullopt;
    // The platform accepts only a whole number in the dialog's range.
    const std::optional<int> n = FieldInt(data, IDC_RECORD_COUNT);
    if (!n || *n < 1 || *n > most) return std::nullopt;
    return n;
}

}  // namespace demo
