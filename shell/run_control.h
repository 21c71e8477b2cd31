// The two pacing flags and the waits built on them. A manual wait blocks on a condition
// variable (an idle program uses no CPU); every wait and sleep returns at once after Stop().
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace demo {

class RunControl {
  public:
    // 1 = automatic, 0 = manual.
    std::atomic<std::uint8_t> RunMode{0};
    // 1 = closed (a manual wait must wait), 0 = open. A flag, not a counter.
    std::atomic<std::uint8_t> StepGate{1};

    // "下一步" and the switch to automatic open the gate and wake a waiting worker.
    void OpenGate();
    // Manual pacing point: wait until the gate is open, then close it. Returns early once
    // stopped, or once the pass `pass` is over (a new pass began).
    void WaitGate(long pass);
    // Automatic pacing point or frame pause. Returns early as WaitGate does.
    void Sleep(int ms, long pass);
    // Closing: every present and future wait returns at once.
    void Stop();
    bool Stopped() const { return stopped_.load(); }

    // A run goes through its steps once, or again from its start after a step back: each time
    // is a pass. NewPass() ends the present one (its waits return) and counts points afresh.
    long Pass() const { return pass_.load(); }
    void NewPass();
    // Pacing points of the present pass.
    long PassPoints() const { return passPoints_.load(); }
    // Whether the worker waits at manual point `n` of the present pass now; never blocks.
    bool StandingAt(long n) const;
    // For tests: blocks until the worker waits at manual point `n` of the present pass, or
    // `done` becomes true; false on time-out.
    bool WaitForPassPoint(long n, const std::atomic<bool>& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Counts every pacing point a worker has reached (manual or automatic).
    long PacingPoints() const { return pacing_.load(); }
    // For tests: blocks until the worker waits at its manual pacing point number `n`
    // (counted from 1) or `done` becomes true; false on time-out.
    bool WaitForManualPoint(long n, const std::atomic<bool>& done,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // For tests: blocks until `done` becomes true; false on time-out.
    bool WaitForDone(const std::atomic<bool>& done, std::chrono::milliseconds timeout);
    // Whether the worker waits at its manual pacing point number `n` now; never blocks.
    bool WaitingAt(long n) const;
    // Wakes WaitForManualPoint and WaitForDone callers, e.g. when a run ends.
    void NotifyObservers();

    void CountPacingPoint();
    // A point of a pass that counts the run's steps: a point of the pass, not one reached.
    void CountPassPoint() { passPoints_.fetch_add(1); }

  private:
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::atomic<bool> stopped_{false};
    std::atomic<long> pacing_{0};
    std::atomic<long> pass_{0};
    std::atomic<long> passPoints_{0};
    bool waiting_ = false;   // a worker is blocked in WaitGate (guarded by mu_)
    long waitingPass_ = -1;  // the pass it waits in (guarded by mu_)
};

}  // namespace demo
