#include "corvane/random_big_file.h"

#include <filesystem>

#include "shell/file_write.h"
#include "shell/format.h"
#include "shell/random_data.h"

namespace corvane {
namespace {

// Names tried before giving up: a folder that full is a folder the user has to tidy.
constexpr int kMostNames = 10000;

}  // namespace

demo::DialogTemplate RandomBigFileTemplate() {
    return demo::RecordCountTemplate(IDD_RANDOM_BIG_FILE, "生成随机大文件", kRandomBigFileMost);
}

std::vector<Record> RandomBigFileRecords(int n, std::mt19937& gen) {
    std::vector<Record> out;
    std::int32_t otherinfo = 0;
    for (const std::int32_t key : demo::RandomKeys(n, gen)) out.push_back({key, ++otherinfo});
    return out;
}

std::string BigFileText(const std::vector<Record>& records) {
    std::string text;
    for (const Record& r : records) text += demo::Format("%d %d\n", r.key, r.otherinfo);
    return text;
}

std::string RandomBigFileName(int n) {
    return demo::Format("随机大文件%d.txt", n);
}

std::string WriteNewBigFile(const std::string& folder, const std::string& text) {
    for (int n = 1; n <= kMostNames; ++n) {
        const std::string name = RandomBigFileName(n);
        const std::string path = (std::filesystem::path(folder) / name).string();
        // A name seen taken is passed at once; one taken while the file was written is
        // passed when the file would take it.
        std::error_code ec;
        const std::filesystem::file_type seen = std::filesystem::symlink_status(path, ec).type();
        if (seen != std::filesystem::file_type::not_found &&
            seen != std::filesystem::file_type::none)
            continue;
        demo::NewFile file(path);
        file.Write(text);
        switch (file.Commit()) {
            case demo::NewFile::Result::Written:
                return name;
            case demo::NewFile::Result::NameTaken:
                continue;
            case demo::NewFile::Result::Failed:
                return {};
        }
    }
    return {};
}

}  // namespace corvane
