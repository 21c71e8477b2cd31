// demo-trace: runs a program's animation against the recording implementation, in automatic
// mode with no delay, and prints what a user would see as JSON Lines. A developer's tool;
// the programs themselves take no command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/corvane_dlg.h"
#include "match/match_dlg.h"
#include "pellam/pellam_dlg.h"
#include "rindle/rindle_dlg.h"
#include "shell/fake/fake_platform.h"
#include "shell/file_read.h"
#include "shell/utf8.h"

namespace {

struct Args {
    std::string program;
    std::map<std::string, std::string> opts;
    bool frames = false;
};

int Usage();

bool ParseClient(const std::string& s, demo::Size& out) {
    int w = 0, h = 0;
    if (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w < 200 || h < 200) return false;
    out = {w, h};
    return true;
}

// Colour index of a row colour in the program's table; -1 when the row has none.
int ColourIndex(const demo::DemoShell& shell, std::optional<demo::Rgb> rgb) {
    if (!rgb) return -1;
    const std::vector<demo::Rgb>& table = shell.Colours();
    for (size_t k = 0; k < table.size(); ++k)
        if (table[k] == *rgb) return static_cast<int>(k);
    return -1;
}

// The run's events, the drawing primitives only with --frames. The teacher's strip (with
// --steps) says in words what each wait already carries as numbers: it is left out.
void PrintEvents(const demo::FakePlatform& fake, bool frames) {
    for (const demo::TraceEvent& e : fake.Events())
        if ((frames || !e.primitive) && e.ev != "status") std::printf("%s\n", e.Json().c_str());
}

// The message boxes the user got, one msgbox line each.
void PrintMessageBoxes(const demo::FakePlatform& fake) {
    for (const std::string& b : fake.MessageBoxes())
        std::printf("%s\n", demo::TraceEvent("msgbox").Str("text", b).Json().c_str());
}

// Prints the events, then the closing line with the final records and list rows.
void Print(const demo::FakePlatform& fake, const demo::DemoShell& shell, const demo::SeqList& list,
           int listId, bool frames) {
    PrintEvents(fake, frames);
    std::string keys, info, rows;
    for (int i = 1; i <= list.length; ++i) {
        const demo::Record& r = list.r[static_cast<size_t>(i)];
        if (i > 1) {
            keys += ',';
            info += ',';
        }
        keys += std::to_string(r.key);
        info += std::to_string(r.otherinfo);
    }
    for (int row = 0; row <= list.length; ++row) {
        if (row > 0) rows += ',';
        demo::TraceEvent cells("row");
        cells.Int("row", row)
            .Str("key", fake.Cell(listId, row, 1))
            .Str("otherinfo", fake.Cell(listId, row, 2))
            .Str("state", fake.Cell(listId, row, 3))
            .Int("colour", ColourIndex(shell, fake.RowColour(listId, row)));
        std::string json = cells.Json();
        json.erase(1, std::strlen("\"ev\":\"row\","));
        rows += json;
    }
    std::printf("{\"ev\":\"end\",\"keys\":[%s],\"otherinfo\":[%s],\"rows\":[%s]}\n", keys.c_str(),
                info.c_str(), rows.c_str());
}

// Reads the data file as the user would; false (with the message printed) when refused.
bool Load(demo::FakePlatform& fake, const std::string& path, const std::function<void()>& read) {
    fake.ScriptFile(path);
    read();
    if (fake.MessageBoxes().empty()) return true;
    PrintMessageBoxes(fake);
    return false;
}

int RunRindle(const Args& a, demo::Size client) {
    auto sort = a.opts.find("sort");
    auto data = a.opts.find("data");
    if (sort == a.opts.end() || data == a.opts.end()) return Usage();
    const int choice = std::atoi(sort->second.c_str());
    if (choice < 0 || choice > 3) return Usage();
    demo::FakePlatform fake(client, {client.w, client.h + 68});
    rindle::CRindleDlg dlg(fake);
    dlg.RunMainDialog();
    dlg.OnToggleMode();  // automatic
    fake.SetSliderPos(rindle::IDC_SLIDER, 0);
    if (!Load(fake, data->second, [&] { dlg.OnReadDataFile(); })) return 1;
    fake.ClearEvents();
    demo::DialogData answer;
    answer.radio = choice;
    fake.ScriptDialog(answer);
    dlg.OnChooseSort();
    if (!dlg.WaitForRunEnd(600000)) return 3;
    Print(fake, dlg, dlg.WorkCopy, rindle::IDC_LIST, a.frames);
    return 0;
}

int RunPellam(const Args& a, demo::Size client) {
    auto kind = a.opts.find("kind");
    auto data = a.opts.find("data");
    if (kind == a.opts.end() || data == a.opts.end()) return Usage();
    const int k = std::atoi(kind->second.c_str());
    if (k < 0 || k > 1) return Usage();
    demo::FakePlatform fake(client, {client.w, client.h + 68});
    pellam::CPellamDlg dlg(fake);
    dlg.RunMainDialog();
    dlg.OnToggleMode();
    fake.SetSliderPos(pellam::IDC_SLIDER, 0);
    if (!Load(fake, data->second, [&] { dlg.OnReadDataFile(); })) return 1;
    fake.ClearEvents();
    demo::DialogData answer;
    answer.radio = k;
    fake.ScriptDialog(answer);
    dlg.OnDemoHeapSort();
    if (!dlg.WaitForRunEnd(600000)) return 3;
    Print(fake, dlg, dlg.WorkCopy, pellam::IDC_LIST, a.frames);
    return 0;
}

// A string as JSON, quoted and escaped as the events have it.
std::string JsonString(const std::string& text) {
    const std::string json = demo::TraceEvent("").Str("v", text).Json();  // {"ev":"","v":...}
    const size_t start = std::strlen("{\"ev\":\"\",\"v\":");
    return json.substr(start, json.size() - start - 1);
}

// The offset of the first byte of `text` that begins no UTF-8 character; npos when none.
size_t FirstUndecodable(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t len = demo::Utf8SequenceAt(text, i);
        if (len == 0) return i;
        i += len;
    }
    return std::string::npos;
}

// Match: dialog 127 answered with --S, --T and --pos, then one run's button. A KMP run first
// has its array computed by the run that computes it, untraced.
int RunMatch(const Args& a, demo::Size client) {
    auto s = a.opts.find("S"), t = a.opts.find("T"), pos = a.opts.find("pos"),
         run = a.opts.find("run");
    if (s == a.opts.end() || t == a.opts.end() || pos == a.opts.end() || run == a.opts.end())
        return Usage();
    // The program reads its strings as UTF-8, where a byte that begins no character stands as
    // U+FFFD, equal to every other such byte: a trace of them would show matches that the
    // bytes typed do not make. A dialog fed by a keyboard never gets them.
    for (const auto& [name, text] : {std::pair{"S", s->second}, std::pair{"T", t->second}}) {
        if (const size_t at = FirstUndecodable(text); at != std::string::npos) {
            std::fprintf(stderr,
                         "demo-trace: --%s is not UTF-8: byte %zu (0x%02X) is no part of a whole "
                         "character\n",
                         name, at + 1, static_cast<unsigned>(static_cast<unsigned char>(text[at])));
            return 2;
        }
    }
    const std::string which = run->second;
    if (which != "naive" && which != "next" && which != "nextval" && which != "kmp" &&
        which != "kmpval")
        return Usage();
    demo::FakePlatform fake(client, {client.w, client.h + 68});
    match::CMatchDlg dlg(fake);
    fake.ScriptDialog(demo::DialogData{-1,
                                       {{match::IDC_MAIN_TEXT, s->second},
                                        {match::IDC_PATTERN_TEXT, t->second},
                                        {match::IDC_START_POS, pos->second}}});
    dlg.RunMainDialog();
    if (fake.Closed() || !fake.MessageBoxes().empty()) {
        // Refused input: the messages the user got, and the program's end if it came.
        PrintMessageBoxes(fake);
        if (fake.Closed()) {
            std::printf("%s\n",
                        demo::TraceEvent("exit").Int("code", fake.ExitCode()).Json().c_str());
            return 1;
        }
    }
    dlg.OnToggleMode();  // automatic
    fake.SetSliderPos(match::IDC_SLIDER, 0);
    if (which == "kmp" || which == "kmpval") {
        fake.SetTrace(false);
        fake.ClearEvents();
        if (which == "kmp") {
            dlg.OnCommand(match::IDC_GET_NEXT);
        } else {
            dlg.OnCommand(match::IDC_GET_NEXTVAL);
        }
        if (!dlg.WaitForRunEnd(600000)) return 3;
        fake.SetTrace(true);
    }
    fake.ClearEvents();
    const int button = which == "naive"     ? match::IDC_NAIVE
                       : which == "next"    ? match::IDC_GET_NEXT
                       : which == "nextval" ? match::IDC_GET_NEXTVAL
                       : which == "kmp"     ? match::IDC_KMP
                                            : match::IDC_KMP_NEXTVAL;
    dlg.OnCommand(button);
    if (!dlg.WaitForRunEnd(600000)) return 3;
    PrintEvents(fake, a.frames);
    // The closing line: both lists' values and row colours.
    const auto lists = [&](int id) {
        std::string values, colours;
        for (int row = 0; row < match::Len(dlg.T); ++row) {
            if (row > 0) {
                values += ',';
                colours += ',';
            }
            values += JsonString(fake.Cell(id, row, 1));
            colours += std::to_string(ColourIndex(dlg, fake.RowColour(id, row)));
        }
        return std::make_pair(values, colours);
    };
    const auto [next, nextColours] = lists(match::IDC_NEXT_LIST);
    const auto [nextval, nextvalColours] = lists(match::IDC_NEXTVAL_LIST);
    std::printf(
        "{\"ev\":\"end\",\"next\":[%s],\"nextval\":[%s],\"nextColours\":[%s],"
        "\"nextvalColours\":[%s]}\n",
        next.c_str(), nextval.c_str(), nextColours.c_str(), nextvalColours.c_str());
    return 0;
}

// One file Corvane wrote, with its lines; nothing when it is not there.
void PrintFile(const std::string& name) {
    const demo::FileRead read = demo::ReadFileBounded(name, size_t{1} << 24);
    if (read.status != demo::FileRead::Status::Ok) return;
    std::istringstream in(read.bytes);
    std::string lines;
    for (std::string line; std::getline(in, line);)
        lines += (lines.empty() ? "" : ",") + JsonString(line);
    std::printf("{\"ev\":\"file\",\"name\":%s,\"lines\":[%s]}\n", JsonString(name).c_str(),
                lines.c_str());
}

// Both runs, or one, in the current folder: dialog 129 answered with --N, the file dialog
// with --big, dialog 130 with --out. Merging alone takes the small files "0", "1", ... there.
int RunCorvane(const Args& a, demo::Size client) {
    const auto opt = [&](const char* name, const char* fallback) -> std::string {
        auto it = a.opts.find(name);
        return it == a.opts.end() ? (fallback ? fallback : "") : it->second;
    };
    const std::string big = opt("big", nullptr), n = opt("N", nullptr);
    const std::string out = opt("out", "out"), run = opt("run", "both");
    if (n.empty() || (run != "small" && run != "merge" && run != "both")) return Usage();
    if (big.empty() && run != "merge") return Usage();
    demo::FakePlatform fake(client, {client.w, client.h + 68});
    corvane::CCorvaneDlg dlg(fake);
    dlg.RunMainDialog();
    dlg.OnToggleMode();  // automatic
    fake.SetSliderPos(corvane::IDC_SLIDER, 0);
    fake.ClearEvents();
    if (run != "merge") {
        fake.ScriptDialog(demo::DialogData{0, {{corvane::IDC_INPUT, n}}});
        fake.ScriptFile(big);
        dlg.OnMakeSmallFile();
        if (!dlg.WaitForRunEnd(600000)) return 3;
        // N refused before a run began: its message is all there is.
        if (dlg.Run().PacingPoints() == 0) {
            PrintMessageBoxes(fake);
            return 1;
        }
    } else {
        const std::optional<int> value = demo::FieldInt({0, {{0, n}}}, 0);
        if (!value || *value < 1 || *value > corvane::kMaxN) return Usage();
        dlg.N = *value;
        dlg.k = 0;
        while (std::filesystem::exists(std::to_string(dlg.k))) ++dlg.k;
    }
    if (run != "small") {
        fake.SetSliderPos(corvane::IDC_SLIDER, 0);
        fake.ScriptDialog(demo::DialogData{0, {{corvane::IDC_INPUT, out}}});
        dlg.OnMakeOneBigFile();
        if (!dlg.WaitForRunEnd(600000)) return 3;
    }
    PrintEvents(fake, a.frames);
    for (int i = 0; i < dlg.k; ++i) PrintFile(std::to_string(i));
    if (run != "small") PrintFile(out);
    return 0;
}

// The programs the tool runs, with their options.
struct TraceProgram {
    const char* name;
    const char* options;
    int (*run)(const Args&, demo::Size);
};
const TraceProgram kPrograms[] = {
    {"rindle", "--data FILE --sort 0|1|2|3 [--client WxH] [--frames]", RunRindle},
    {"pellam", "--data FILE --kind 0|1 [--client WxH] [--frames]", RunPellam},
    {"match",
     "--S TEXT --T TEXT --pos N --run naive|next|nextval|kmp|kmpval [--client WxH] [--frames]",
     RunMatch},
    {"corvane", "--big FILE --N n [--out NAME] [--run small|merge|both] [--client WxH] [--frames]",
     RunCorvane},
};

int Usage() {
    const char* lead = "usage:";
    for (const TraceProgram& p : kPrograms) {
        std::fprintf(stderr, "%-6s demo-trace %s %s\n", lead, p.name, p.options);
        lead = "";
    }
    std::fprintf(
        stderr, "%-6s each also takes --steps: every wait with its step, total and counts\n", lead);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    Args a;
    a.program = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--frames") {
            a.frames = true;
        } else if (opt == "--steps") {
            // Every shell made from here on counts the run's steps: each wait carries them.
            demo::DemoShell::SetStepControlDefault(true);
        } else if (opt.rfind("--", 0) == 0 && i + 1 < argc) {
            a.opts[opt.substr(2)] = argv[++i];
        } else {
            return Usage();
        }
    }
    demo::Size client{1024, 700};
    if (auto c = a.opts.find("client"); c != a.opts.end() && !ParseClient(c->second, client))
        return Usage();
    for (const TraceProgram& p : kPrograms)
        if (a.program == p.name) return p.run(a, client);
    return Usage();
}
