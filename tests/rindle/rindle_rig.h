// A Rindle main dialog on the recording platform, and readers for what a run showed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "rindle/rindle_dlg.h"
#include "shell/fake/fake_platform.h"
#include "shell/format.h"
#include "tests/support/run_folder.h"

namespace rindle::testing {

enum Sort { kStraight = 0, kBinary = 1, kTwoWay = 2, kImproved = 3 };

struct Rec {
    int key = 0;
    int info = 0;
    bool operator==(const Rec&) const = default;
};
inline void PrintTo(const Rec& r, std::ostream* os) {
    *os << r.key << '/' << r.info;
}

// Records with otherinfo 1..n in file order.
inline std::vector<Rec> WithOrder(const std::vector<int>& keys) {
    std::vector<Rec> out;
    for (size_t i = 0; i < keys.size(); ++i) out.push_back({keys[i], static_cast<int>(i) + 1});
    return out;
}

inline std::vector<int> KeysOf(const std::vector<Rec>& recs) {
    std::vector<int> out;
    for (const Rec& r : recs) out.push_back(r.key);
    return out;
}

inline std::string DataText(const std::vector<Rec>& recs) {
    std::string text = std::to_string(recs.size()) + "\n";
    for (const Rec& r : recs) text += std::to_string(r.key) + " " + std::to_string(r.info) + "\n";
    return text;
}

// The dialog after set-up, in a run folder of its own with the listings; the data files it
// reads are written there too, and go with it.
struct Rig {
    demo::testing::RunFolder files;
    demo::FakePlatform fake;
    CRindleDlg dlg;

    explicit Rig(demo::Size client = {1024, 700}, demo::Size screen = {1024, 768})
        : fake(client, screen), dlg(fake) {
        dlg.RunMainDialog();
    }

    void Automatic() {
        if (dlg.Run().RunMode.load() == 0) dlg.OnToggleMode();
    }

    // Reads a data file through "读取数据文件"; true when no message box refused it.
    bool LoadFile(const std::string& path) {
        const size_t before = fake.MessageBoxes().size();
        fake.ScriptFile(path);
        dlg.OnReadDataFile();
        return fake.MessageBoxes().size() == before;
    }
    bool Load(const std::vector<Rec>& recs) { return LoadFile(WriteDataFile(DataText(recs))); }

    // Writes a data file (count line, then one pair per line) and returns its path.
    std::string WriteDataFile(const std::string& text) {
        return files.Write("data-" + std::to_string(written_++) + ".txt", text);
    }

    // Presses "选择排序算法", answers the chooser (nullopt: Esc) and lets the run go to its
    // end without pauses. Returns the named events from the press on.
    std::vector<demo::TraceEvent> Run(std::optional<int> choice) {
        Automatic();
        fake.SetSliderPos(IDC_SLIDER, 0);
        fake.ClearEvents();
        if (choice) {
            demo::DialogData answer;
            answer.radio = *choice;
            fake.ScriptDialog(answer);
        } else {
            fake.ScriptDialog(std::nullopt);
        }
        dlg.OnChooseSort();
        EXPECT_TRUE(dlg.WaitForRunEnd()) << "waited for the run to end";
        return fake.NamedEvents();
    }

    std::string Cell(int row, int col) const { return fake.Cell(IDC_LIST, row, col); }
    std::optional<int> RowColourIndex(int row) const {
        const std::optional<demo::Rgb> rgb = fake.RowColour(IDC_LIST, row);
        if (!rgb) return std::nullopt;
        for (int k = 0; k < 6; ++k)
            if (dlg.Colours()[static_cast<size_t>(k)] == *rgb) return k;
        return -1;
    }
    std::string Status() const { return fake.Control(IDC_STATUS).text; }

  private:
    int written_ = 0;
};

// --- readers over the named events --------------------------------------------------------

inline std::vector<std::string> Statuses(const std::vector<demo::TraceEvent>& ev) {
    std::vector<std::string> out;
    for (const auto& e : ev)
        if (e.ev == "text" && e.GetInt("id") == IDC_STATUS) out.push_back(e.GetStr("text"));
    return out;
}

// Listing lines selected, without the final clearing of the selection.
inline std::vector<int> Lines(const std::vector<demo::TraceEvent>& ev) {
    std::vector<int> out;
    for (const auto& e : ev)
        if (e.ev == "line" && e.GetInt("n") >= 0) out.push_back(static_cast<int>(e.GetInt("n")));
    return out;
}

inline int Waits(const std::vector<demo::TraceEvent>& ev) {
    return static_cast<int>(
        std::count_if(ev.begin(), ev.end(), [](const auto& e) { return e.ev == "wait"; }));
}

// What the drawing area shows at the end, replayed from the named drawing operations:
// the circle at each centre (fill colour and key, -1 for none) and every pointer label
// with the colour it was last drawn in.
struct Picture {
    struct Circle {
        int fill = 0;
        int key = -1;
        bool operator==(const Circle&) const = default;
    };
    std::map<std::pair<int, int>, Circle> circles;
    std::map<std::tuple<int, int, std::string>, int> pointers;

    static Picture Of(const std::vector<demo::TraceEvent>& ev, int auxTop = 0, int auxBottom = 0) {
        Picture p;
        for (const auto& e : ev) {
            const auto at = [&](const char* x, const char* y) {
                return std::make_pair(static_cast<int>(e.GetInt(x)), static_cast<int>(e.GetInt(y)));
            };
            if (e.ev == "circle") {
                const demo::TraceEvent::Value* key = e.Get("key");
                const bool shown = key && std::holds_alternative<long long>(*key);
                p.circles[at("x", "y")] = {static_cast<int>(e.GetInt("fill")),
                                           shown ? static_cast<int>(e.GetInt("key")) : -1};
            } else if (e.ev == "move") {
                // The start is left hollow with the key, or wiped when it is only a turn.
                if (e.GetBool("fromWaypoint")) {
                    p.circles.erase(at("x0", "y0"));
                } else {
                    p.circles[at("x0", "y0")] = {demo::kBack, static_cast<int>(e.GetInt("key"))};
                }
                p.circles[at("x1", "y1")] = {static_cast<int>(e.GetInt("fill")),
                                             static_cast<int>(e.GetInt("key"))};
            } else if (e.ev == "label" && e.GetStr("text").rfind("↑", 0) == 0) {
                p.pointers[{static_cast<int>(e.GetInt("x")), static_cast<int>(e.GetInt("y")),
                            e.GetStr("text")}] = static_cast<int>(e.GetInt("colour"));
            } else if (e.ev == "erase" && e.GetStr("what") == "EraseAuxRow") {
                std::erase_if(p.circles, [&](const auto& c) {
                    return c.first.second > auxTop && c.first.second < auxBottom;
                });
            } else if (e.ev == "erase") {
                p.circles.clear();
                p.pointers.clear();
            }
        }
        return p;
    }

    // Pointer labels still visible.
    std::vector<std::string> VisiblePointers() const {
        std::vector<std::string> out;
        for (const auto& [where, colour] : pointers)
            if (colour != demo::kBack) out.push_back(std::get<2>(where));
        return out;
    }
};

// Stable sort by key: what straight and binary insertion must produce.
inline std::vector<Rec> StableSorted(std::vector<Rec> recs) {
    std::stable_sort(recs.begin(), recs.end(),
                     [](const Rec& a, const Rec& b) { return a.key < b.key; });
    return recs;
}

}  // namespace rindle::testing

namespace rindle::testing {

// The end every sort must reach: rows 1..n hold `expect` in red with "已排序", and the circle
// of each r[i] shows its key in red.
inline void ExpectSortedEnd(const Rig& rig, const Picture& pic, const std::vector<Rec>& expect) {
    const demo::SeqList& w = rig.dlg.WorkCopy;
    ASSERT_EQ(w.length, static_cast<int>(expect.size()));
    for (int i = 1; i <= w.length; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const Rec& want = expect[static_cast<size_t>(i - 1)];
        const demo::Record& r = w.r[static_cast<size_t>(i)];
        EXPECT_EQ((Rec{r.key, r.otherinfo}), want);
        EXPECT_EQ(rig.Cell(i, 1), std::to_string(want.key));
        EXPECT_EQ(rig.Cell(i, 2), std::to_string(want.info));
        EXPECT_EQ(rig.Cell(i, 3), "已排序");
        EXPECT_EQ(rig.RowColourIndex(i), demo::kSorted);
        auto c = pic.circles.find({r.x, r.y});
        ASSERT_NE(c, pic.circles.end());
        EXPECT_EQ(c->second, (Picture::Circle{demo::kSorted, want.key}));
    }
}

}  // namespace rindle::testing
