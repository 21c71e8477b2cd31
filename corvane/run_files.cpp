/*
 * Turns text into records and judges or words what can go wrong with the files around the merge.
 * ReadRecordsFile takes a bounded read of the file and hands its bytes to ParseRecords, saying
 * whether they are the whole file; the RecordsRead that comes back carries a status, and
 * BigFileMessage or SmallFileMessage turns that into the user's text, empty for Ok.
 * JudgeOutputName compares files by identity instead of by spelling. RunFile::Print writes a
 * record in the form ParseRecords reads back.
 */
#include "corvane/run_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "shell/file_read.h"
#include "shell/format.h"
#include "shell/records.h"

namespace corvane {
namespace {

using Status = RecordsRead::Status;

constexpr size_t kShownChars = 16;

}  // namespace

// One pass over the text: next moves pos and the three counters, and the loop tells the end of the
// text from a refused token by out.status, which stays Ok at the end.
RecordsRead ParseRecords(std::string_view text, size_t maxRecords, bool wholeFile) {
    RecordsRead out;
    if (text.substr(0, demo::kUtf8Bom.size()) == demo::kUtf8Bom)
        text.remove_prefix(demo::kUtf8Bom.size());
    if (!wholeFile) {
        // What follows the last white space may go on past the part that was read.
        size_t cut = text.size();
        while (cut > 0 && !demo::IsItemSpace(text[cut - 1])) --cut;
        // With "12 3 45" the cut leaves "12 3 ", since 45 may be the start of 456. Text without
        // any white space is cut to nothing.
        text = text.substr(0, cut);
    }
    size_t pos = 0;
    int item = 0, line = 1, lineItem = 0;
    // The next number; false at the end of the text or with out.status set.
    const auto next = [&](std::int32_t& value) {
        while (pos < text.size() && demo::IsItemSpace(text[pos])) {
            if (text[pos] == '\n') {
                ++line;
                lineItem = 0;
            }
            ++pos;
        }
        if (pos == text.size()) return false;
        const size_t begin = pos;
        while (pos < text.size() && !demo::IsItemSpace(text[pos])) ++pos;
        const std::string_view token = text.substr(begin, pos - begin);
        ++item;
        ++lineItem;
        const demo::IntegerItem judged = demo::JudgeInteger(token, value);
        if (judged != demo::IntegerItem::Integer) {
            out.status =
                judged == demo::IntegerItem::OutOfRange ? Status::OutOfRange : Status::NotAnInteger;
            out.item = item;
            out.line = line;
            out.lineItem = lineItem;
            out.token = demo::ShownItem(token, kShownChars);
        }
        return judged == demo::IntegerItem::Integer;
    };

    // Stops as soon as maxRecords are read, so whatever follows them is neither parsed nor able to
    // cause a refusal.
    while (out.records.size() < maxRecords) {
        Record r;
        if (!next(r.key)) break;
        // Only the key is checked, since the merge compares keys alone. K_Merge ends when the
        // winning key is MAXKEY, so a real record with that key would end it too early.
        if (IsReservedKey(r.key)) {
            out.status = Status::ReservedKey;
            out.item = item;
            out.line = line;
            out.lineItem = lineItem;
            out.token = demo::Format("%d", r.key);
            break;
        }
        const int keyItem = item, keyLine = line, keyLineItem = lineItem;
        // A key without its pair keeps itself as otherinfo, as a failed read leaves it.
        r.otherinfo = r.key;
        // At the end of the text next returns before it touches its argument, so "7 1 9" gives the
        // records 7 1 and 9 9.
        const bool paired = next(r.otherinfo);
        // A refused otherinfo drops its key as well; the complete records before it stay in
        // out.records.
        if (out.status != Status::Ok) break;
        if (!paired && !wholeFile) {
            out.status = Status::TooBig;
            out.item = keyItem;
            out.line = keyLine;
            out.lineItem = keyLineItem;
            break;
        }
        out.records.push_back(r);
    }
    // Covers a cut text that ends exactly between two records. If maxRecords were found in the
    // part read, the file's size does not matter and the status stays Ok.
    if (out.status == Status::Ok && out.records.size() < maxRecords && !wholeFile)
        out.status = Status::TooBig;
    return out;
}

RecordsRead ReadRecordsFile(const std::string& path, size_t maxRecords, size_t maxBytes) {
    const demo::FileRead read = demo::ReadFileBounded(path, maxBytes);
    switch (read.status) {
        case demo::FileRead::Status::CannotOpen: {
            RecordsRead r;
            r.status = Status::CannotOpen;
            return r;
        }
        case demo::FileRead::Status::NotRegular: {
            RecordsRead r;
            r.status = Status::NotRegular;
            return r;
        }
        case demo::FileRead::Status::TooBig:
            // A file over maxBytes is not refused yet: its first part may already hold all the
            // records asked for.
            return ParseRecords(read.bytes, maxRecords, false);
        case demo::FileRead::Status::Ok:
            break;
    }
    return ParseRecords(read.bytes, maxRecords, true);
}

namespace {

// What is wrong with the token of a refused read, or empty when nothing is. The number is
// counted within its line, as a reader finds it in an editor.
std::string TokenProblem(const RecordsRead& read) {
    switch (read.status) {
        case Status::NotAnInteger:
            return demo::Format("第%d行的第%d个数“%s”不是整数", read.line, read.lineItem,
                                read.token.c_str());
        case Status::OutOfRange:
            return demo::Format("第%d行的第%d个数%s超出了32位整数的范围", read.line, read.lineItem,
                                read.token.c_str());
        case Status::ReservedKey:
            return demo::Format(
                "第%d行的第%d个数是关键字%s，而2147483646、2147483647和-2147483648留给归并算法使用",
                read.line, read.lineItem, read.token.c_str());
        default:
            return {};
    }
}

}  // namespace

std::string BigFileMessage(const std::string& name, const RecordsRead& read) {
    switch (read.status) {
        case Status::Ok:
            return {};
        case Status::CannotOpen:
        case Status::NotRegular:
            return demo::Format("无法打开无序大文件“%s”。没有读入任何记录。", name.c_str());
        case Status::TooBig:
            return demo::Format("无序大文件“%s”超过了%zu字节，无法演示。没有读入任何记录。",
                                name.c_str(), kMaxBigFileBytes);
        // Only the three token statuses get here, those for which TokenProblem has a text. A new
        // Status needs its own case, or the message gives no reason.
        default:
            return demo::Format("无序大文件“%s”%s。没有读入任何记录。", name.c_str(),
                                TokenProblem(read).c_str());
    }
}

std::string SmallFileMessage(const std::string& name, const RecordsRead& read) {
    switch (read.status) {
        case Status::Ok:
            return {};
        case Status::CannotOpen:
        case Status::NotRegular:
            return demo::Format("无法读取有序小文件“%s”，不能构造有序大文件。", name.c_str());
        case Status::TooBig:
            // The limit shown is the constant, not what the read was given, so the caller has to
            // pass the same kMaxSmallFileBytes to the read.
            return demo::Format("有序小文件“%s”超过了%zu字节，不能构造有序大文件。", name.c_str(),
                                kMaxSmallFileBytes);
        default:
            return demo::Format("有序小文件“%s”%s，不能构造有序大文件。", name.c_str(),
                                TokenProblem(read).c_str());
    }
}

// ----- the output's name ---------------------------------------------------------------------

namespace {

// The file a path reaches, links followed; nullopt when it reaches no regular file.
std::optional<std::pair<dev_t, ino_t>> RegularFileAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // An inode number is unique only within its file system, so the device belongs to the
    // identity.
    return std::make_pair(st.st_dev, st.st_ino);
}

}  // namespace

OutputTarget JudgeOutputName(const std::string& name, const std::string& listingDir, int k) {
    const auto file = RegularFileAt(name);
    // Must come before the comparisons: two empty optionals are equal, so a name that reaches
    // nothing would match a subfolder of listingDir.
    if (!file) return OutputTarget::Nothing;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty range instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(listingDir, ec))
        if (RegularFileAt(entry.path().string()) == file) return OutputTarget::Listing;
    // Relative names, so this holds only while the current folder is the one the small files were
    // written in. With k = 3 it tries "0", "1" and "2".
    for (int i = 0; i < k; ++i)
        if (RegularFileAt(std::to_string(i)) == file) return OutputTarget::SmallFile;
    return OutputTarget::UsersFile;
}

std::string OutputListingMessage(const std::string& name) {
    return demo::Format("“%s”是本程序的算法文件，不能用作排序后的大文件。请输入另一个文件名。",
                        name.c_str());
}

// ----- RunFile ------------------------------------------------------------------------------

void RunFile::Print(const Record& r) {
    // The longest line, -2147483648 twice with a space and a newline, takes 24 characters and the
    // terminator, so n is never more than what was stored.
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%d %d\n", r.key, r.otherinfo);
    Write(std::string_view(line, static_cast<size_t>(n)));
}

}  // namespace corvane
