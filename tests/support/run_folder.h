// A run folder for a test: a temporary folder holding a copy of the listing files, made the
// current folder for the test's life, as the programs' own run folder is. Nothing a test or a
// program writes lands in the source tree.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace demo::testing {

class RunFolder {
  public:
    RunFolder() : dir_("demo-run") {
        std::filesystem::copy(std::filesystem::path(DEMO_SOURCE_DIR) / "text", dir_.Path() / "text",
                              std::filesystem::copy_options::recursive);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
    }
    ~RunFolder() { std::filesystem::current_path(old_); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& Path() const { return dir_.Path(); }
    // Writes a file into the folder; returns its absolute path.
    std::string Write(const std::string& name, const std::string& text) {
        return dir_.Write(name, text);
    }

  private:
    TempFolder dir_;
    std::filesystem::path old_;
};

}  // namespace demo::testing
