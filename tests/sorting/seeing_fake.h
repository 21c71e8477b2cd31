// The recording platform that also keeps what each dialog was opened with, so that a test
// sees a refused line shown again as it was typed.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/fake/fake_platform.h"

namespace demo::testing {

class SeeingFake : public FakePlatform {
  public:
    using FakePlatform::FakePlatform;

    struct Opened {
        DialogTemplate tpl;
        DialogData data;  // as the dialog was given it
    };

    bool RunDialog(const DialogTemplate& tpl, DialogData& data) override {
        {
            const std::lock_guard<std::mutex> lock(mu_);
            opened_.push_back({tpl, data});
        }
        return FakePlatform::RunDialog(tpl, data);
    }
    std::vector<Opened> DialogsOpened() const {
        const std::lock_guard<std::mutex> lock(mu_);
        return opened_;
    }

  private:
    mutable std::mutex mu_;
    std::vector<Opened> opened_;
};

// The text of edit `id` in `data`; empty when it has none.
inline std::string EditText(const DialogData& data, int id) {
    for (const auto& [key, text] : data.edits)
        if (key == id) return text;
    return {};
}

// The range the template's edit `id` accepts, if it has one.
inline std::optional<std::pair<int, int>> FieldRange(const DialogTemplate& tpl, int id) {
    for (const ControlTemplate& c : tpl.controls)
        if (c.id == id) return c.field.range;
    return std::nullopt;
}

}  // namespace demo::testing
