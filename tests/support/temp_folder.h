// A folder of its own under the temporary folder, removed with the object: what a test
// writes goes there and goes away with it, also when parallel copies of a test run at once.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace demo::testing {

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix) {
        std::string tpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(tpl.data())) throw std::runtime_error("cannot make a folder like " + tpl);
        path_ = std::filesystem::absolute(tpl);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `text` to the file `name` in the folder; returns its absolute path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out << text;
        out.close();
        if (!out) throw std::runtime_error("cannot write " + file.string());
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace demo::testing
