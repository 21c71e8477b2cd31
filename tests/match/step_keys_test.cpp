// 下一步 before a run. Match's button is enabled from the start in manual mode, and a press
// then lets the next run's first step pass at once; Page Down and the window menu's 下一步(N)
// must do what the button does whenever it is enabled.
#include <gtest/gtest.h>

#include "tests/match/match_rig.h"
#include "tests/support/eventually.h"

namespace match::testing {
namespace {

using demo::testing::Eventually;

struct Way {
    const char* name;
    void (*press)(CMatchDlg&);  // nullptr: nothing is pressed
    long standsAt;              // the point the run then stands at
};

const Way kWays[] = {
    {"nothing", nullptr, 1},
    {"button", [](CMatchDlg& d) { d.OnCommand(IDC_NEXT); }, 2},
    {"PageDown", [](CMatchDlg& d) { d.OnStepKey(true); }, 2},
    {"menuEntry", [](CMatchDlg& d) { d.OnMenuEntry(demo::DemoShell::kMenuNextStep); }, 2},
};

TEST(MatchStepKeys, BeforeARunTheKeyAndTheMenuEntryDoWhatTheButtonDoes) {
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.name);
        Rig r("aaabaaaab", "aaaab", 1);
        ASSERT_TRUE(r.Enabled(IDC_NEXT)) << "下一步 is enabled from the start";
        ASSERT_FALSE(r.dlg.RunExists());
        const std::vector<demo::MenuEntry> menu = r.dlg.MenuEntries();
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu.front().enabled, r.Enabled(IDC_NEXT))
            << "the menu's 下一步(N) is shown as the button is";
        if (w.press) w.press(r.dlg);
        r.Press(IDC_NAIVE);
        EXPECT_TRUE(Eventually([&] { return r.dlg.Run().StandingAt(w.standsAt); }))
            << "the naive run standing at its point " << w.standsAt;
        // It stays there: nothing else opens the gate.
        EXPECT_TRUE(r.dlg.Run().StandingAt(w.standsAt));
    }
}

}  // namespace
}  // namespace match::testing
