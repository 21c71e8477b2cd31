// 重新输入字符串: new strings make the program what it is when started with them (the same
// lists, buttons and runs, event for event), Esc keeps the old ones, refused strings bring the
// dialog back, and the entry is off while a run exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/match/match_rig.h"

namespace match::testing {
namespace {

std::vector<std::string> Lines(const std::vector<demo::TraceEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.Json());
    return out;
}

std::optional<demo::MenuEntry> Entry(CMatchDlg& dlg) {
    for (const demo::MenuEntry& e : dlg.MenuEntries())
        if (e.command == demo::DemoShell::kMenuProgram + CMatchDlg::kMenuNewStrings) return e;
    return std::nullopt;
}

// Chooses the entry with dialog 127 answered by `answers` in turn; the events it made.
std::vector<demo::TraceEvent> NewStrings(
    Rig& r, const std::vector<std::optional<demo::DialogData>>& answers) {
    for (const auto& a : answers) r.fake.ScriptDialog(a);
    r.fake.ClearEvents();
    const std::optional<demo::MenuEntry> entry = Entry(r.dlg);
    EXPECT_TRUE(entry && entry->enabled) << "the entry is there and on";
    if (entry) r.dlg.OnMenuEntry(entry->command);
    return r.fake.Events();
}

// What a user sees of the program's controls: the lists' cells (a row coloured black reads as
// one never coloured), the buttons' states, every control's place.
std::string Visible(Rig& r) {
    std::string out;
    for (const auto& [id, c] : r.fake.Controls()) {
        out += demo::Format("%d %s %s %d,%d %dx%d:", id, c.enabled ? "on" : "off",
                            c.shown ? "shown" : "hidden", c.x, c.y, c.w, c.h);
        for (size_t row = 0; row < c.cells.size(); ++row) {
            for (const std::string& cell : c.cells[row]) out += " " + cell;
            auto colour = c.rowColours.find(static_cast<int>(row));
            if (colour != c.rowColours.end() && colour->second != r.dlg.Colour(kBlack))
                out += demo::Format(" (colour %06x)", colour->second);
            out += ";";
        }
        out += "\n";
    }
    return out;
}

TEST(MatchNewStrings, TheProgramIsThenAsStartedWithThemAndRunsTheSame) {
    struct Case {
        const char* what;
        const char* oldS;
        const char* oldT;
        const char* newS;
        const char* newT;
        const char* newPos;
        demo::Size client;
    } cases[] = {
        {"a longer pattern", "ababcabcacbab", "abcac", "aaabaaaab", "aaaab", "1", kWideClient},
        {"a shorter pattern", "aaabaaaab", "aaaab", "abcabd", "bd", "2", {1024, 700}},
        {"Chinese characters", "aaaa", "aa", "中文字符串测试", "字符", "1", {1024, 700}},
        {"a start past the end", "abc", "c", "xyz", "q", "5", {1024, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig old(c.oldS, c.oldT, 1, c.client);
        // Everything the old strings computed and drew.
        for (int id : {IDC_GET_NEXT, IDC_KMP, IDC_GET_NEXTVAL, IDC_KMP_NEXTVAL, IDC_NAIVE})
            old.RunToEnd(id);
        ASSERT_TRUE(old.Enabled(IDC_KMP));
        ASSERT_TRUE(old.Enabled(IDC_KMP_NEXTVAL));
        const std::vector<demo::TraceEvent> made =
            NewStrings(old, {Answer(c.newS, c.newT, c.newPos)});
        ASSERT_FALSE(old.fake.Closed());
        // The drawing wiped, then drawn as at the start.
        const auto erased = OfKind(made, "erase");
        ASSERT_EQ(erased.size(), 1u);
        const auto strings = OfKind(made, "string");
        ASSERT_EQ(strings.size(), 2u);
        EXPECT_EQ(strings[0].GetStr("text"), c.newS);
        EXPECT_EQ(strings[1].GetStr("text"), c.newT);

        Rig fresh(c.newS, c.newT, std::stoi(c.newPos), c.client);
        EXPECT_FALSE(old.Enabled(IDC_KMP)) << "next is computed again first";
        EXPECT_FALSE(old.Enabled(IDC_KMP_NEXTVAL)) << "nextval is computed again first";
        // The mode button stands as the runs left it, which a fresh program has not had yet.
        fresh.Automatic();
        old.fake.ClearEvents();
        fresh.fake.ClearEvents();
        for (int id : {IDC_MODE, IDC_SLIDER, IDC_SLIDER_LABEL, IDC_LISTING}) {
            old.fake.Enable(id, fresh.fake.IsEnabled(id));
            old.fake.Show(id, fresh.fake.IsShown(id));
        }
        old.fake.ListBoxReset(IDC_LISTING);
        fresh.fake.ListBoxReset(IDC_LISTING);
        EXPECT_EQ(Visible(old), Visible(fresh));
        // The runs of the new strings, in an order that uses next and nextval once computed.
        for (int id :
             {IDC_KMP, IDC_NAIVE, IDC_GET_NEXT, IDC_KMP, IDC_GET_NEXTVAL, IDC_KMP_NEXTVAL}) {
            SCOPED_TRACE(id);
            if (!fresh.Enabled(id)) {
                EXPECT_FALSE(old.Enabled(id));
                continue;
            }
            const auto a = Lines(old.RunToEnd(id));
            const auto b = Lines(fresh.RunToEnd(id));
            EXPECT_FALSE(b.empty());
            EXPECT_EQ(a, b);
            EXPECT_EQ(old.Values(IDC_NEXT_LIST), fresh.Values(IDC_NEXT_LIST));
            EXPECT_EQ(old.Values(IDC_NEXTVAL_LIST), fresh.Values(IDC_NEXTVAL_LIST));
            EXPECT_EQ(old.fake.MessageBoxes().back(), fresh.fake.MessageBoxes().back());
        }
        EXPECT_TRUE(old.Enabled(IDC_KMP));
        EXPECT_TRUE(old.Enabled(IDC_KMP_NEXTVAL));
    }
}

TEST(MatchNewStrings, EscKeepsTheOldStringsAndEverythingWithThem) {
    Rig r("ababcabcacbab", "abcac", 1, kWideClient);
    r.RunToEnd(IDC_GET_NEXT);
    const std::map<int, demo::FakeControl> before = r.fake.Controls();
    const auto made = NewStrings(r, {std::nullopt});
    EXPECT_FALSE(r.fake.Closed()) << "Esc here does not end the program";
    EXPECT_TRUE(made.empty()) << made.front().Json();
    EXPECT_EQ(r.fake.Controls(), before);
    EXPECT_TRUE(r.Enabled(IDC_KMP));
    EXPECT_EQ(r.dlg.MainText, "ababcabcacbab");
    EXPECT_EQ(r.dlg.PatternText, "abcac");
    r.RunToEnd(IDC_KMP);
    EXPECT_EQ(r.fake.MessageBoxes().back(), FoundMessage(6));
}

TEST(MatchNewStrings, RefusedStringsBringTheDialogBackAndChangeNothing) {
    struct Case {
        const char* what;
        demo::DialogData refused;
        std::string message;
    } cases[] = {
        {"an empty main string", Answer("", "ab", "1"), "主串或模式串为空！请重新输入。"},
        {"an empty pattern", Answer("abc", "", "1"), "主串或模式串为空！请重新输入。"},
        {"a main string too long for the area", Answer("abcdefghijkl", "a", "1"),
         "主串过长，无法在绘图区中显示！此屏幕上最多11个字符（输入了12个），请重新输入。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r("aaabaaaab", "aaaab");
        r.RunToEnd(IDC_GET_NEXT);
        const size_t shown = r.fake.DialogsShown().size();
        const size_t boxes = r.fake.MessageBoxes().size();
        // Refused, then Esc on the dialog that came back.
        NewStrings(r, {c.refused, std::nullopt});
        EXPECT_FALSE(r.fake.Closed());
        EXPECT_EQ(r.fake.DialogsShown().size(), shown + 2) << "the dialog came back";
        ASSERT_EQ(r.fake.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(r.fake.MessageBoxes().back(), c.message);
        EXPECT_EQ(r.dlg.MainText, "aaabaaaab");
        EXPECT_EQ(r.dlg.PatternText, "aaaab");
        EXPECT_TRUE(r.Enabled(IDC_KMP));
        // Refused, then good strings: those are taken.
        NewStrings(r, {c.refused, Answer("xyxyz", "xyz", "1")});
        EXPECT_EQ(r.dlg.MainText, "xyxyz");
        EXPECT_EQ(r.dlg.PatternText, "xyz");
        EXPECT_EQ(r.Values(IDC_NEXT_LIST), (std::vector<std::string>{"", "", ""}));
        EXPECT_FALSE(r.Enabled(IDC_KMP));
    }
}

TEST(MatchNewStrings, OffWhileARunExists) {
    Rig r("aaabaaaab", "aaaab");
    ASSERT_TRUE(Entry(r.dlg));
    EXPECT_EQ(Entry(r.dlg)->text, "重新输入字符串(&T)...");
    EXPECT_TRUE(Entry(r.dlg)->enabled) << "before any run";
    r.dlg.OnCommand(IDC_NAIVE);  // manual: it waits at its first point
    ASSERT_TRUE(r.dlg.WaitForManualPoint(1)) << "waited for the naive run's first point";
    EXPECT_FALSE(Entry(r.dlg)->enabled);
    const size_t shown = r.fake.DialogsShown().size();
    r.fake.ScriptDialog(Answer("abc", "b", "1"));
    r.dlg.OnProgramMenuEntry(CMatchDlg::kMenuNewStrings);  // from a menu opened before the run
    EXPECT_EQ(r.fake.DialogsShown().size(), shown);
    EXPECT_EQ(r.dlg.MainText, "aaabaaaab");
    r.Automatic();
    ASSERT_TRUE(r.dlg.WaitForRunEnd()) << "waited for the naive run to end";
    EXPECT_TRUE(Entry(r.dlg)->enabled);
}

}  // namespace
}  // namespace match::testing
