// 导出动画: the run as an animated GIF, made by going through it again unseen, as a step back
// does, and keeping the picture of every frame and pacing point on the way.
#include "shell/run_export.h"

#include <algorithm>

#include "shell/demo_shell.h"
#include "shell/file_write.h"
#include "shell/format.h"

namespace demo {

bool DemoShell::CanExport() const {
    if (closing_) return false;
    if (!RunExists()) return kept_.load() && runStart_ != nullptr;
    // A run on its way back (or counting its steps) stands nowhere yet.
    return !Replaying() && at_.load() / 2 >= 1;
}

void DemoShell::ExportAnimation() {
    if (!CanExport()) return;
    const std::optional<std::string> path =
        platform_.SaveFileDialog("导出动画", SuggestedPath(".gif"), {{"GIF 动画(*.gif)", "*.gif"}});
    // The run may have gone on meanwhile (an automatic one), or ended.
    if (!path || !CanExport()) return;

    // The palette holds the program's colours and the controls' own exactly.
    std::vector<Rgb> colours = colours_;
    colours.push_back(platform_.SystemColour(SysColour::ButtonFace));
    colours.push_back(platform_.SystemColour(SysColour::Window));
    colours.push_back(MakeRgb(0, 0, 0));
    colours.push_back(MakeRgb(255, 255, 255));
    auto job = std::make_shared<RunExport>(PictureArea(), std::move(colours));
    const int slider = platform_.SliderPos(config_.slider);
    job->frameMs = std::max(kLeastFrameMs, Manual() ? manualFrameMs : slider / 10);
    job->pauseMs = std::max(kLeastPauseMs, slider);
    job->gate = run_.StepGate.load();
    // The run is gone through once more to its end, and the screen put back as it is.
    auto exportEnded = [&] {
        job->points = endPoints_.load();
        job->after = platform_.TakeSnapshot();
        {
            const std::lock_guard<std::mutex> lock(exportMutex_);
            pendingExport_ = job;
        }
        replayKeepsMode_ = false;
        replayTo_ = kRunEnd;
        run_.NewPass();
        LaunchWorker(true);
    };
    if (!RunExists()) {
        exportEnded();
    } else {
        // Back to its start and forward again to the point it stands at, in its mode.
        const long target = at_.load() / 2;
        job->points = target;
        {
            const std::lock_guard<std::mutex> lock(exportMutex_);
            pendingExport_ = job;
        }
        replayKeepsMode_ = true;
        replayTo_ = target;
        run_.NewPass();
    }
    const bool finished = platform_.RunProgress("导出动画", "正在导出动画……", [&] {
        if (closing_ || job->done) return std::optional<double>();
        if (!RunExists()) {
            // An automatic run that ended before its worker took the export: the whole run.
            bool untaken = false;
            {
                const std::lock_guard<std::mutex> lock(exportMutex_);
                untaken = pendingExport_ == job;
                if (untaken) pendingExport_.reset();
            }
            if (untaken) {
                replayTo_ = 0;
                if (!kept_) return std::optional<double>();
                exportEnded();
            }
        }
        const long points = std::max(1L, job->points);
        return std::optional<double>(std::min(1.0, double(job->passed.load()) / double(points)));
    });
    if (!finished) job->cancelled = true;
    if (!finished || closing_ || !job->done) return;
    if (job->bytes.empty() || !WriteWholeFile(*path, job->bytes))
        MessageBox(Format("无法导出动画“%s”。", path->c_str()));
}

void DemoShell::ExportFrame(int ms) {
    RunExport& x = *export_;
    if (x.cancelled) return;
    platform_.FramePixels(x.area, x.picture);
    x.gif.AddFrame(x.picture, ms < 0 ? x.frameMs : std::max(kLeastFrameMs, ms));
}

void DemoShell::ExportPoint(bool last) {
    const std::shared_ptr<RunExport> keep = export_;
    RunExport& x = *keep;
    x.passed = run_.PassPoints();
    if (!x.cancelled) {
        platform_.FramePixels(x.area, x.picture);
        x.gif.AddFrame(x.picture, x.pauseMs);
    }
    if (last) {
        EndExport();
        // The run waits at its point as it did: with the gate as it stood.
        run_.StepGate = x.gate;
    }
}

void DemoShell::EndExport() {
    const std::shared_ptr<RunExport> x = std::move(export_);
    export_.reset();
    if (!x->cancelled) {
        // The end of a run: what it drew after its last point is the last picture.
        if (x->after) {
            platform_.FramePixels(x->area, x->picture);
            x->gif.AddFrame(x->picture, 0);
        }
        x->gif.HoldLast(kLastPictureMs);
        x->bytes = x->gif.Encode();
    }
    if (x->after) platform_.RestoreSnapshot(*x->after);
    x->done = true;
}

}  // namespace demo
