// Match on the recording implementation: dialog 127 answered from a script, runs driven to
// their end, and readers for what a run showed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "match/match_dlg.h"
#include "shell/fake/fake_platform.h"
#include "shell/format.h"
#include "tests/support/events.h"

namespace match::testing {

inline demo::DialogData Answer(const std::string& s, const std::string& t, const std::string& pos) {
    return demo::DialogData{-1, {{IDC_MAIN_TEXT, s}, {IDC_PATTERN_TEXT, t}, {IDC_START_POS, pos}}};
}

// A client whose drawing area (1140 pixels) holds strings of MAXSTRLEN characters; the default
// 1024 x 700 holds a main string of 11 and a pattern of 12.
constexpr demo::Size kWideClient{1900, 700};

// The dialog after set-up, in the source folder so that text/ holds the listings.
struct Rig {
    demo::FakePlatform fake;
    CMatchDlg dlg;

    explicit Rig(const std::vector<std::optional<demo::DialogData>>& answers,
                 demo::Size client = {1024, 700})
        : fake(client, {client.w, client.h + 68}), dlg(fake) {
        std::filesystem::current_path(DEMO_SOURCE_DIR);
        for (const auto& a : answers) fake.ScriptDialog(a);
        dlg.RunMainDialog();
    }
    Rig(const std::string& s, const std::string& t, int pos = 1, demo::Size client = {1024, 700})
        : Rig({Answer(s, t, std::to_string(pos))}, client) {}

    void Automatic() {
        if (dlg.Run().RunMode.load() == 0) dlg.OnToggleMode();
        fake.SetSliderPos(IDC_SLIDER, 0);
    }
    // Presses a button as a click would; the events so far are dropped first.
    void Press(int id) {
        fake.ClearEvents();
        dlg.OnCommand(id);
    }
    // A whole run in automatic mode with no delay; its events.
    std::vector<demo::TraceEvent> RunToEnd(int id, int timeoutMs = 60000) {
        Automatic();
        Press(id);
        EXPECT_TRUE(dlg.WaitForRunEnd(timeoutMs)) << "run of button " << id << " did not end";
        return fake.Events();
    }
    std::string Cell(int list, int row) const { return fake.Cell(list, row, 1); }
    std::vector<std::string> Values(int list) {
        std::vector<std::string> out;
        for (int row = 0; row < fake.ListViewRowCount(list); ++row) out.push_back(Cell(list, row));
        return out;
    }
    bool Enabled(int id) const { return fake.Control(id).enabled; }
};

using demo::testing::OfKind;

// The pacing of a run as tokens: a selected line "n", a wait "w", a slide "from>to", a row
// turning red "rN" or black "bN", a message box "!".
inline std::string Steps(const std::vector<demo::TraceEvent>& events) {
    std::string out;
    const auto add = [&](const std::string& t) {
        if (!out.empty()) out += ' ';
        out += t;
    };
    for (const auto& e : events) {
        if (e.primitive) continue;
        if (e.ev == "line" && e.GetInt("n") >= 0) {
            add(std::to_string(e.GetInt("n")));
        } else if (e.ev == "wait") {
            add("w");
        } else if (e.ev == "slide") {
            add(std::to_string(e.GetInt("from")) + ">" + std::to_string(e.GetInt("to")));
        } else if (e.ev == "rowcolour") {
            add((e.GetInt("colour") == kRed ? "r" : "b") + std::to_string(e.GetInt("row")));
        } else if (e.ev == "msgbox") {
            add("!");
        }
    }
    return out;
}

inline std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += (k ? " " : "") + s;
    return out;
}

// What stands on the canvas after the text primitives so far: per place, the text and its
// colour (a cell also its background). Drawing in the face colour takes away what the same
// text left at the same place; anything else it would leave stays, as residue.
class Ink {
  public:
    explicit Ink(demo::Rgb face) : face_(face) {}
    void Apply(const std::vector<demo::TraceEvent>& events) {
        for (const auto& e : events) {
            if (e.ev != "textout") continue;
            const auto at = std::make_pair(e.GetInt("x"), e.GetInt("y"));
            const long long colour = e.GetInt("colour");
            const long long back = e.GetInt("background", -1);
            const bool erase = colour == face_ && (back == -1 || back == face_);
            auto it = marks_.find(at);
            if (erase && it != marks_.end() && std::get<0>(it->second) == e.GetStr("text")) {
                marks_.erase(it);
            } else if (!erase) {
                marks_[at] = {e.GetStr("text"), colour, back};
            }
        }
    }
    // The marks from height y on (or above it).
    std::map<std::pair<long long, long long>, std::tuple<std::string, long long, long long>> Part(
        long long fromY, long long toY) const {
        auto out = marks_;
        std::erase_if(
            out, [&](const auto& m) { return m.first.second < fromY || m.first.second >= toY; });
        return out;
    }
    const auto& All() const { return marks_; }

  private:
    demo::Rgb face_;
    std::map<std::pair<long long, long long>, std::tuple<std::string, long long, long long>> marks_;
};

// The course's algorithms on characters, to check the animations' results against.
inline int ReferenceIndex(const std::vector<Character>& s, const std::vector<Character>& t,
                          int pos) {
    const int n = static_cast<int>(s.size()), m = static_cast<int>(t.size());
    if (pos < 1 || pos > n) return 0;
    for (int start = pos; start + m - 1 <= n; ++start)
        if (std::equal(t.begin(), t.end(), s.begin() + start - 1)) return start;
    return 0;
}

// next (nextval when `improved`) of t, entries 1..|t|.
inline std::vector<int> ReferenceNext(const std::vector<Character>& t, bool improved) {
    const int m = static_cast<int>(t.size());
    std::vector<int> f(static_cast<size_t>(m) + 1, 0);
    const auto at = [&](int k) { return t[static_cast<size_t>(k - 1)]; };
    int i = 1, j = 0;
    while (i < m) {
        if (j == 0 || at(i) == at(j)) {
            ++i;
            ++j;
            f[static_cast<size_t>(i)] = improved && at(i) == at(j) ? f[static_cast<size_t>(j)] : j;
        } else {
            j = f[static_cast<size_t>(j)];
        }
    }
    return std::vector<int>(f.begin() + 1, f.end());
}

inline std::string FoundMessage(int result) {
    return demo::Format("返回i-T[0]=%d。模式串在主串的第%d个字符处与主串匹配。", result, result);
}
inline const char* kNotFound = "主串S中不存在子串T，返回0，匹配失败。";
inline const char* kBadPos = "pos的范围不合适，返回0。";

// Checks what holds throughout a matching run whose labels of i and j stand at y - 120 and
// y + 20 of the pattern row y: every label of j stands in the column of the label of i drawn
// last; every label drawn is erased with its very text and place, and none is left at the
// end; every slide starts where the pattern stands, ends with its character j under S's
// character i (the labels drawn last), and the pattern ends erased where it stands and drawn
// again at position 1. `offCell` is the column where a label beyond the window stands.
inline void ExpectConsistentMatching(const std::vector<demo::TraceEvent>& events,
                                     const std::string& pattern, int offCell) {
    std::map<std::tuple<long long, long long, std::string>, int> shown;
    long long iX = -1;
    int i = 0, j = 0;
    int k = 1;  // where the pattern stands
    for (const auto& e : events) {
        if (e.primitive) continue;
        if (e.ev == "label") {
            const std::string text = e.GetStr("text");
            const int value = std::stoi(text.substr(2));
            auto key = std::make_tuple(e.GetInt("x"), e.GetInt("y"), text);
            if (e.GetInt("colour") == kBlack) {
                EXPECT_EQ(++shown[key], 1) << "drawn twice: " << text;
                if (text[0] == 'i') {
                    i = value;
                    iX = e.GetInt("x");
                    EXPECT_EQ(iX, CellX(std::min(i, offCell))) << text;
                    EXPECT_EQ(e.GetInt("y"), 30) << text;
                } else {
                    j = value;
                    EXPECT_EQ(e.GetInt("x"), iX) << text;
                    EXPECT_EQ(e.GetInt("y"), 170) << text;
                }
            } else {
                EXPECT_EQ(e.GetInt("colour"), kFace);
                EXPECT_EQ(--shown[key], 0) << "erased but not shown: " << text;
            }
        } else if (e.ev == "slide") {
            EXPECT_EQ(e.GetInt("from"), k) << "the slide starts where the pattern stands";
            EXPECT_EQ(e.GetInt("y"), 150);
            EXPECT_EQ(e.GetStr("text"), pattern);
            EXPECT_EQ(e.GetInt("frames"), 40 * std::abs(e.GetInt("to") - e.GetInt("from")));
            k = static_cast<int>(e.GetInt("to"));
            if (i < offCell) {
                EXPECT_EQ(k, i - j + 1) << "i=" << i << " j=" << j;
            }
        }
    }
    for (const auto& [key, n] : shown) EXPECT_EQ(n, 0) << "label left: " << std::get<2>(key);
    const auto strings = OfKind(events, "string");
    ASSERT_GE(strings.size(), 2u);
    const auto& erase = strings[strings.size() - 2];
    const auto& redraw = strings.back();
    EXPECT_EQ(erase.GetInt("x"), CellX(k));
    EXPECT_EQ(erase.GetInt("colour"), kFace);
    EXPECT_EQ(redraw.GetInt("x"), CellX(1));
    EXPECT_EQ(redraw.GetInt("colour"), kBlack);
    EXPECT_EQ(redraw.GetStr("text"), pattern);
}

}  // namespace match::testing
