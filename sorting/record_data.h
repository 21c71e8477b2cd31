// Records without a data file: random keys, a typed line of keys, the data file's text that
// saving records writes, and the two dialogs that ask for them.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform.h"
#include "shell/random_data.h"
#include "shell/records.h"

namespace demo {

// The dialogs and the typed line's edit field (the count's is IDC_RECORD_COUNT).
enum : int { IDD_RANDOM_DATA = 135, IDD_TYPED_DATA = 136 };
enum : int { IDC_RECORD_KEYS = 1031 };
// How many random records the dialog proposes, when the drawing area holds as many.
constexpr int kRandomDefault = 10;

// n records with random keys (RandomKeys) and otherinfo 1..n.
std::vector<Record> RandomRecords(int n, std::mt19937& gen);

// What a typed line of keys gives: the records with otherinfo 1..n in the order typed, or the
// message that refuses the line, naming the bad item.
struct TypedKeys {
    std::vector<Record> records;
    std::string refusal;  // empty when the line is accepted
};
// Keys are whole numbers in the signed 32-bit range, separated by blanks or commas. A student
// on a Chinese keyboard types "，", "、" or the full-width blank, so those separate too. One
// comma at the very end is forgiven; an empty key between two commas (or before the first)
// is refused. The count is not judged here: that is the list's and the drawing area's.
TypedKeys ParseKeyLine(std::string_view line);

// The keys of the list r[1..length] as the typed line shows them: "49 38 65".
std::string KeyLine(const SeqList& list);
// The data-file text of r[1..length]: the count, then one "key otherinfo" line per record.
std::string DataFileText(const SeqList& list);

// "随机数据": how many records, 1 to `most`.
DialogTemplate RandomDataTemplate(int most);
// "输入数据": one line of keys, at most `most` of them.
DialogTemplate TypedDataTemplate(int most);

}  // namespace demo
