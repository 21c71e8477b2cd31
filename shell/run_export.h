// What an export of a run as an animation carries between the GUI thread, which asks for it
// and writes the file, and the run's worker, which goes through the run again and keeps its
// pictures.
#pragma once

#include <atomic>
#include <climits>
#include <memory>
#include <string>

#include "shell/gif_export.h"
#include "shell/platform.h"

namespace demo {

struct RunExport {
    RunExport(Rect area, std::vector<Rgb> colours) : area(area), colours(colours), gif(colours) {}

    Rect area;                 // the drawing area
    std::vector<Rgb> colours;  // the palette's own colours
    long points = 0;           // the pacing points to pass, for the progress
    int frameMs = 0;           // what FrameDelay waits a frame
    int pauseMs = 0;           // a pacing point's picture is shown this long
    std::uint8_t gate = 1;     // the step gate as it stood, for the run's point after
    // The screen as it stood before an export of a run that had ended: put back at the end.
    std::unique_ptr<ScreenSnapshot> after;

    GifAnimation gif;  // the worker's
    Pixels picture;    // the worker's buffer
    std::atomic<long> passed{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::string bytes;  // the file, once done (empty when it failed or was cancelled)

    // A pass that was cut short: its pictures go, the next pass makes them again.
    void Restart() {
        gif = GifAnimation(colours);
        passed = 0;
    }
};

// The least a frame and a pacing point are shown, and how long the last picture is.
constexpr int kLeastFrameMs = 20;
constexpr int kLeastPauseMs = 500;
constexpr int kLastPictureMs = 3000;
// A run that has ended is gone through to its end.
constexpr long kRunEnd = LONG_MAX;

}  // namespace demo
