// 生成随机大文件: a big file of random records, made in the folder Corvane works in under a
// name no file has, so that a file of the user's is never replaced.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "corvane/run_files.h"
#include "shell/platform.h"

namespace corvane {

// The dialog that asks how many records, and its bounds.
enum : int { IDD_RANDOM_BIG_FILE = 137 };
constexpr int kRandomBigFileMost = 100;
constexpr int kRandomBigFileDefault = 20;
demo::DialogTemplate RandomBigFileTemplate();

// n records with two-digit keys (demo::RandomKeys) and otherinfo 1..n, in the order written.
std::vector<Record> RandomBigFileRecords(int n, std::mt19937& gen);
// The file's text: one "key otherinfo" line per record, as the merge writes them.
std::string BigFileText(const std::vector<Record>& records);

// The name the file takes in the n-th try: "随机大文件n.txt".
std::string RandomBigFileName(int n);
// Writes `text` in `folder` as the first of 随机大文件1.txt, 随机大文件2.txt, ... whose name is
// free when the file takes it (demo::NewFile); the name given, or empty on failure.
std::string WriteNewBigFile(const std::string& folder, const std::string& text);

}  // namespace corvane
