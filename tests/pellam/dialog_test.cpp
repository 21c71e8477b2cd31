// The main dialog after set-up: where its controls stand, which are enabled, and where
// Pellam's shell differs from Rindle's (white background, legend once, exit button 1010).
#include "tests/pellam/pellam_fixture.h"

namespace pellam::testing {
namespace {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

Rect Place(const demo::FakePlatform& fake, int id) {
    const demo::FakeControl c = fake.Control(id);
    return {c.x, c.y, c.w, c.h};
}

// Client 1024 x 700: AreaWidth 768, AreaHeight 620, W = 256; the fake's list font is 16
// pixels high, so the list view is 24 * 16 = 384 high; buttons are 53 x 14 units, 106 x 28
// pixels; s = 384 / 5 = 76.
TEST(PellamDialog, LayoutAfterSetUp) {
    Pellam p;
    EXPECT_EQ(Place(p.fake, IDC_SLIDER), (Rect{768, 0, 256, 35}));
    EXPECT_EQ(Place(p.fake, IDC_SLIDER_LABEL), (Rect{768, 35, 256, 20}));
    EXPECT_EQ(Place(p.fake, IDC_LIST_CAPTION), (Rect{768, 55, 256, 20}));
    EXPECT_EQ(Place(p.fake, IDC_LIST), (Rect{768, 75, 256, 384}));
    EXPECT_EQ(Place(p.fake, IDC_LISTING_TITLE), (Rect{768, 459, 256, 20}));
    EXPECT_EQ(Place(p.fake, IDC_LISTING), (Rect{768, 479, 256, 221}));
    const std::pair<int, int> buttons[] = {
        {IDC_READ_FILE, 23}, {IDC_DEMO, 175}, {IDC_MODE, 327}, {IDC_NEXT, 479}, {IDC_EXIT, 631}};
    for (const auto& [id, x] : buttons) EXPECT_EQ(Place(p.fake, id), (Rect{x, 625, 106, 28})) << id;

    const demo::FakeControl slider = p.fake.Control(IDC_SLIDER);
    EXPECT_EQ(slider.sliderMin, 0);
    EXPECT_EQ(slider.sliderMax, 5000);
    EXPECT_EQ(slider.sliderTick, 1000);
    EXPECT_EQ(slider.sliderPos, 1000);
    EXPECT_EQ(p.fake.Control(IDC_LISTING).extent, 800);
    EXPECT_FALSE(p.fake.Control(IDC_LIST).scrollBars);
}

TEST(PellamDialog, StatesLegendAndBackground) {
    Pellam p;
    EXPECT_FALSE(p.fake.IsEnabled(IDC_DEMO));
    EXPECT_FALSE(p.fake.IsEnabled(IDC_NEXT));
    EXPECT_FALSE(p.fake.IsEnabled(IDC_MODE));
    EXPECT_TRUE(p.fake.IsEnabled(IDC_READ_FILE));
    EXPECT_TRUE(p.fake.IsEnabled(IDC_EXIT));
    EXPECT_EQ(p.fake.Control(IDC_MODE).text, "转为自动");
    EXPECT_FALSE(p.fake.IsShown(IDC_SLIDER));
    EXPECT_FALSE(p.fake.IsShown(IDC_SLIDER_LABEL));

    // White dialog, colour 5 the window colour; the legend drawn once, at set-up.
    EXPECT_EQ(p.dlg.Background(), demo::MakeRgb(255, 255, 255));
    EXPECT_EQ(p.dlg.Colour(demo::kBack), p.fake.SystemColour(demo::SysColour::Window));
    EXPECT_EQ(OfKind(p.Named(), "legend").size(), 1u);
    std::vector<std::string> texts;
    for (const auto& e : OfKind(p.fake.Events(), "textout")) texts.push_back(e.GetStr("text"));
    EXPECT_EQ(texts, (std::vector<std::string>{"----初始状态", "----已排序   ", "----暂存单元",
                                               "----对比状态", "----移出后   "}));

    p.fake.ClearEvents();
    p.dlg.OnPaint(false, {0, 0, 1024, 700});
    const auto painted = p.Named();
    EXPECT_TRUE(OfKind(painted, "legend").empty());
    ASSERT_EQ(OfKind(painted, "label").size(), 1u);
    EXPECT_EQ(OfKind(painted, "label")[0].GetStr("text").rfind("Pellam算法演示     ", 0), 0u);
    EXPECT_EQ(OfKind(painted, "label")[0].GetInt("y"), 670);
}

TEST(PellamDialog, ButtonsAboutAndExit) {
    DataDir dir;
    Pellam p;
    EXPECT_EQ(p.dlg.AboutEntryText(), "关于 Pellam(&A)...");
    p.dlg.OnAboutEntry();
    p.dlg.OnCommand(IDC_READ_FILE);  // the file dialog is cancelled: nothing changes
    EXPECT_FALSE(p.fake.IsEnabled(IDC_DEMO));

    p.fake.ScriptFile(dir.WriteCount(5));
    p.dlg.OnCommand(IDC_READ_FILE);
    EXPECT_TRUE(p.fake.IsEnabled(IDC_DEMO));
    EXPECT_EQ(p.fake.Control(IDC_LIST_CAPTION).text, "H.r   H.length=5");

    p.Automatic();
    p.fake.ScriptDialog(std::nullopt);
    p.dlg.OnCommand(IDC_DEMO);
    ASSERT_TRUE(p.dlg.WaitForRunEnd()) << "waited for the run to end";
    EXPECT_EQ(p.fake.DialogsShown(), (std::vector<int>{100, 131}));

    EXPECT_FALSE(p.fake.Closed());
    p.dlg.OnCommand(IDC_EXIT);
    EXPECT_TRUE(p.fake.Closed());
}

}  // namespace
}  // namespace pellam::testing
