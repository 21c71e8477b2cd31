// What the GUI tests of 导出动画 share: the window's pictures as pixels, as a GIF's palette
// holds them, and the frames of a GIF that show a pacing point.
#pragma once

#include <QImage>
#include <vector>

#include "shell/gif_export.h"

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

}  // namespace demo::gui
