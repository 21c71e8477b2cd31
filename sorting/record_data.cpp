/*
 * Makes records from random or typed keys, and turns a record list back into text. ParseKeyLine
 * cuts the line with SeparatorAt, has each item judged and returns either records or a refusal,
 * not both. Both sources number otherinfo from 1 in order, while the text writers read the list
 * from r[1]. The two templates only describe their dialogs; showing them and checking the count is
 * left to the caller.
 */
#include "sorting/record_data.h"

#include <cstdint>

#include "shell/format.h"

namespace demo {
namespace {

// A typed key is named in a message by at most this many characters: enough for any number
// just past the range.
constexpr size_t kShownChars = 16;

constexpr std::string_view kCommas[] = {",", "，", "、"};
constexpr std::string_view kWideBlank = "\xE3\x80\x80";  // U+3000

// The length of the separator that starts `rest`, 0 if none; `comma` tells which kind.
size_t SeparatorAt(std::string_view rest, bool& comma) {
    comma = false;
    // `rest` must not be empty, as its first byte is read at once; both calls in ParseKeyLine test
    // pos first.
    if (IsItemSpace(rest[0])) return 1;
    if (rest.substr(0, kWideBlank.size()) == kWideBlank) return kWideBlank.size();
    for (std::string_view c : kCommas) {
        if (rest.substr(0, c.size()) == c) {
            comma = true;
            return c.size();
        }
    }
    return 0;
}

}  // namespace

std::vector<Record> RandomRecords(int n, std::mt19937& gen) {
    std::vector<Record> out;
    int i = 0;
    for (const std::int32_t key : RandomKeys(n, gen)) {
        Record r;
        r.key = key;
        // Equal keys can still be told apart by this number.
        r.otherinfo = ++i;
        out.push_back(r);
    }
    return out;
}

TypedKeys ParseKeyLine(std::string_view line) {
    TypedKeys typed;
    size_t pos = 0;
    bool keySinceComma = false;  // a key stands between the last comma (or the start) and here
    while (pos < line.size()) {
        bool comma = false;
        if (const size_t len = SeparatorAt(line.substr(pos), comma); len > 0) {
            // In "1,,2" the first comma clears the flag and the second is refused as key 2. In
            // "1," the flag is cleared and the line simply ends, so it passes.
            if (comma && !keySinceComma) {
                typed.refusal = Format("第%d个关键字是空的：逗号之前没有整数。",
                                       static_cast<int>(typed.records.size()) + 1);
                typed.records.clear();
                return typed;
            }
            if (comma) keySinceComma = false;
            pos += len;
            continue;
        }
        // SeparatorAt has just returned 0 here, so the item holds at least one byte and the outer
        // loop moves on.
        const size_t begin = pos;
        bool ignored = false;
        while (pos < line.size() && SeparatorAt(line.substr(pos), ignored) == 0) ++pos;
        const std::string_view item = line.substr(begin, pos - begin);
        const int k = static_cast<int>(typed.records.size()) + 1;
        Record r;
        switch (JudgeInteger(item, r.key)) {
            case IntegerItem::Integer:
                break;
            case IntegerItem::OutOfRange:
                typed.refusal = Format("第%d个关键字“%s”超出整数范围(-2147483648～2147483647)。", k,
                                       ShownItem(item, kShownChars).c_str());
                break;
            case IntegerItem::NotInteger:
                typed.refusal =
                    Format("第%d个关键字“%s”不是整数。", k, ShownItem(item, kShownChars).c_str());
                break;
        }
        // One bad item drops the keys read before it, so a caller can't load part of a line.
        if (!typed.refusal.empty()) {
            typed.records.clear();
            return typed;
        }
        r.otherinfo = k;
        typed.records.push_back(r);
        keySinceComma = true;
    }
    // Reached with no records when the line is empty or holds only blanks; a lone comma was
    // refused above.
    if (typed.records.empty()) typed.refusal = "请输入关键字：整数，以空格或逗号分隔。";
    return typed;
}

std::string KeyLine(const SeqList& list) {
    std::string line;
    for (int i = 1; i <= list.length; ++i) {
        if (i > 1) line += ' ';
        line += std::to_string(list.r[static_cast<size_t>(i)].key);
    }
    return line;
}

std::string DataFileText(const SeqList& list) {
    // Keys 49 and 38, numbered 1 and 2, give the lines "2", "49 1" and "38 2".
    std::string text = std::to_string(list.length) + "\n";
    for (int i = 1; i <= list.length; ++i) {
        const Record& r = list.r[static_cast<size_t>(i)];
        text += std::to_string(r.key) + " " + std::to_string(r.otherinfo) + "\n";
    }
    return text;
}

DialogTemplate RandomDataTemplate(int most) {
    return RecordCountTemplate(IDD_RANDOM_DATA, "随机数据", most);
}

DialogTemplate TypedDataTemplate(int most) {
    DialogTemplate t;
    t.id = IDD_TYPED_DATA;
    t.caption = "输入数据";
    t.fontFace = "System";
    t.fontPoints = 10;
    t.w = 260;
    t.h = 86;
    // `most` appears only in the prompt. Nothing in the template holds the field to it, so the
    // count has to be tested after parsing.
    t.controls = {
        {0, ControlKind::Static, Format("关键字(整数，以空格或逗号分隔，最多%d个):", most), 12, 10,
         236, 10},
        {IDC_RECORD_KEYS, ControlKind::Edit, "", 12, 24, 236, 14},
        {0, ControlKind::Static, "各记录的otherinfo依次为1, 2, …, n", 12, 44, 236, 10},
        {1, ControlKind::DefaultButton, "确  定", 65, 62, 50, 14},
        {2, ControlKind::Button, "取  消", 145, 62, 50, 14},
    };
    return t;
}

}  // namespace demo
