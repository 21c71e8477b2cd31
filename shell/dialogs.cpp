// Checks of dialog answers that both platform implementations apply before accepting them.
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "shell/format.h"
#include "shell/platform.h"

namespace demo {

namespace {

// A whole number as a dialog field holds it: optional blanks around an optional sign and
// digits. Nothing else, and it fits an int.
bool ParseField(const std::string& text, int& value) {
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    const std::string core = text.substr(b, e - b + 1);
    size_t digits = core[0] == '-' || core[0] == '+' ? 1 : 0;
    if (digits >= core.size()) return false;
    for (size_t k = digits; k < core.size(); ++k)
        if (core[k] < '0' || core[k] > '9') return false;
    errno = 0;
    const long long v = std::strtoll(core.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

std::optional<FieldProblem> CheckFields(const DialogTemplate& tpl, const DialogData& data) {
    for (const ControlTemplate& c : tpl.controls) {
        if (c.kind != ControlKind::Edit || !c.field.integer) continue;
        std::string text;
        for (const auto& [id, value] : data.edits)
            if (id == c.id) text = value;
        int v = 0;
        const bool whole = ParseField(text, v);
        if (c.field.range) {
            const auto [lo, hi] = *c.field.range;
            if (!whole || v < lo || v > hi)
                return FieldProblem{c.id, Format("请输入一个介于 %d 和 %d 之间的整数。", lo, hi)};
        } else if (!whole) {
            return FieldProblem{c.id, "请输入一个整数。"};
        }
    }
    return std::nullopt;
}

std::optional<int> FieldInt(const DialogData& data, int id) {
    for (const auto& [key, value] : data.edits) {
        int v = 0;
        if (key == id && ParseField(value, v)) return v;
    }
    return std::nullopt;
}

}  // namespace demo
