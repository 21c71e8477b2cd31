// What the GUI tests of 导出动画 share: the window's pictures as pixels, as a GIF's palette
// holds them, and the frames of a GIF that show a pacing point.
#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "shell/demo_shell.h"
#include "shell/file_read.h"
#include "shell/gif_export.h"
#include "tests/gui/gui_support.h"

namespace demo::gui {

inline Pixels PixelsOf(const QImage& image) {
    Pixels p{image.width(), image.height(), {}};
    p.rgb.reserve(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) p.rgb.push_back(image.pixel(x, y) & 0xffffff);
    return p;
}

// The picture as the GIF's palette can hold it: itself when it has no more colours.
inline Pixels InPalette(Pixels p, const std::vector<Rgb>& palette) {
    for (Rgb& c : p.rgb) c = NearestColour(palette, c);
    return p;
}

// The frames shown for a pacing point's pause (at least `leastCs`); a move's frames are
// shorter.
inline std::vector<Pixels> PointFrames(const DecodedGif& gif, int leastCs) {
    std::vector<Pixels> points;
    for (size_t i = 0; i < gif.frames.size(); ++i)
        if (gif.delaysCs[i] >= leastCs) points.push_back(gif.frames[i]);
    return points;
}

// The pictures of a run's points as a GIF has them: a point whose picture is that of the point
// before lengthens the frame before, in the palette of the GIF.
inline std::vector<Pixels> AsInGif(const std::vector<Pixels>& atPoint, const DecodedGif& gif) {
    std::vector<Pixels> want;
    for (const Pixels& p : atPoint)
        if (want.empty() || !(want.back() == p)) want.push_back(p);
    for (Pixels& p : want) p = InPalette(std::move(p), gif.palette);
    return want;
}

// 导出动画 chosen from the window menu, its save dialog answered with `path`: the GIF written
// there, as giflib reads it; nullopt (with a failure) when there is none.
inline std::optional<DecodedGif> ExportThroughMenu(QWidget* window, DemoShell& dlg,
                                                   const std::string& path) {
    auto save = ExpectFileDialog(window, path, "导出动画");
    dlg.OnMenuEntry(DemoShell::kMenuExport);
    if (!save.Wait()) return std::nullopt;
    std::optional<DecodedGif> gif = DecodeGif(ReadFileBounded(path, 64 << 20).bytes);
    EXPECT_TRUE(gif) << "no GIF that giflib reads at " << path;
    return gif;
}

// The GIF's frames held for a pacing point's pause are the window's pictures at its points,
// `atPoint`, as stepping showed them.
inline void ExpectPointsAsStepped(const DecodedGif& gif, const std::vector<Pixels>& atPoint) {
    const std::vector<Pixels> points = PointFrames(gif, 50);
    const std::vector<Pixels> want = AsInGif(atPoint, gif);
    ASSERT_EQ(points.size(), want.size());
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(points[i] == want[i])
            << "the picture of the " << i + 1 << "th point that changed it";
}

}  // namespace demo::gui
