// Where an installed program finds what it ships with, and where Corvane works when it is
// started from its menu entry. An installed program stands in bin/ with its data in
// share/<package>/ beside it; the way from one to the other is relative, so a moved prefix or
// a DESTDIR tree works as well as /usr. Plain C++: no toolkit, no absolute path compiled in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace demo {

// The package's name: the folder of its data under share/ and of its documents.
extern const char* const kPackageName;
// The folder of the sample data files under the installed data: the file dialogs' side bar
// shows it by this name.
extern const char* const kSamplesFolderName;

// The program's own file as the system has it (/proc/self/exe); empty when unknown.
std::string RunningProgramFile();
// The installed data folder for a program standing at `programFile`: share/<package> beside
// its bin/. Empty for an empty `programFile`.
std::string InstalledDataDirFor(const std::string& programFile);

// The installed data folder of this process. Empty until main sets the program file, so that
// the tests and the trace runner read only the listings of the folder they stand in.
void SetProgramFile(const std::string& programFile);
std::string InstalledDataDir();
// The installed samples folder when it exists, else empty.
std::string InstalledSamplesDir();

// The listing folder: `text` under the current folder when there is one (a user's own
// listings), else the installed listings; when neither exists, LoadListing's message names
// both places it looked in.
struct ListingFolder {
    std::string dir;                 // where a listing "/name" is read from
    std::vector<std::string> tried;  // the folders looked in, when none of them exists
    // The listing box's entries for the listing `name` ("/zhijie").
    std::vector<std::string> Entries(const std::string& name, int bufferSize) const;
};
// `installedDataDir` may be empty (nothing installed to fall back on).
ListingFolder FindListingFolder(const std::string& startDir, const std::string& installedDataDir);

// Corvane's own work folder: <data home>/<package>/corvane, where the data home is
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share. `env` reads a variable
// (nullptr when unset); empty when there is no home folder to put it under.
using EnvReader = std::function<const char*(const char*)>;
std::string OwnWorkFolderFor(const EnvReader& env);

// Makes `folder` (and what leads to it) when missing, makes it the current folder and notes
// it as the program's work folder. On failure returns the reason, and nothing is noted.
std::string EnterWorkFolder(const std::string& folder);
// The work folder EnterWorkFolder entered; empty when the program works in the folder it
// was started in.
std::string OwnWorkFolder();
// Notes `folder` as the work folder without entering it (empty: the folder started in).
void NoteWorkFolder(const std::string& folder);

}  // namespace demo
