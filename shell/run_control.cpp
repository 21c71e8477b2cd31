/*
 * Lets a worker pause at pacing points while other threads open its gate, end its pass, stop it or
 * watch where it stands. One condition variable serves the worker and its observers, so changes
 * here wake everybody and each waiter tests its own condition again. The setters change state
 * under mu_, though it is atomic, so that no change falls between a waiter's test and its sleep
 * and is missed.
 */
#include "shell/run_control.h"

namespace demo {

void RunControl::OpenGate() {
    {
        std::lock_guard lk(mu_);
        StepGate.store(0);
    }
    cv_.notify_all();
}

void RunControl::CountPacingPoint() {
    {
        std::lock_guard lk(mu_);
        pacing_.fetch_add(1);
        passPoints_.fetch_add(1);
    }
    cv_.notify_all();
}

void RunControl::NewPass() {
    {
        // Under one lock, so that an observer holding mu_ never sees the new pass with the old
        // pass's points.
        std::lock_guard lk(mu_);
        pass_.fetch_add(1);
        passPoints_.store(0);
    }
    cv_.notify_all();
}

void RunControl::WaitGate(long pass) {
    std::unique_lock lk(mu_);
    waiting_ = true;
    waitingPass_ = pass;
    // Observers may be waiting for waiting_ to become true.
    cv_.notify_all();
    // StepGate is re-read on every wake: it is shared with the GUI thread.
    cv_.wait(lk, [&] { return StepGate.load() == 0 || stopped_.load() || pass_.load() != pass; });
    waiting_ = false;
    waitingPass_ = -1;
    // Only a wait that the gate ended closes it again; a stop or new pass leaves it as it is. Two
    // openings before a wait let one point through.
    if (!stopped_.load() && pass_.load() == pass) StepGate.store(1);
}

void RunControl::Sleep(int ms, long pass) {
    if (ms <= 0 || stopped_.load() || pass_.load() != pass) return;
    std::unique_lock lk(mu_);
    // The gate is not tested, so OpenGate does not shorten a sleep.
    cv_.wait_for(lk, std::chrono::milliseconds(ms),
                 [&] { return stopped_.load() || pass_.load() != pass; });
}

void RunControl::Stop() {
    {
        std::lock_guard lk(mu_);
        stopped_.store(true);
    }
    cv_.notify_all();
}

void RunControl::NotifyObservers() {
    { std::lock_guard lk(mu_); }
    cv_.notify_all();
}

bool RunControl::WaitForManualPoint(long n, const std::atomic<bool>& done,
                                    std::chrono::milliseconds timeout) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, timeout, [&] {
        // After the gate opens, waiting_ stays true until the worker wakes; the gate test rules
        // out that interval.
        return done.load() || (waiting_ && pacing_.load() >= n && StepGate.load() != 0);
    });
}

bool RunControl::WaitingAt(long n) const {
    std::lock_guard lk(mu_);
    return waiting_ && pacing_.load() >= n && StepGate.load() != 0;
}

bool RunControl::StandingAt(long n) const {
    std::lock_guard lk(mu_);
    // After NewPass the old wait may still be marked; comparing passes keeps it from counting as a
    // point of the new one.
    return waiting_ && waitingPass_ == pass_.load() && passPoints_.load() == n &&
           StepGate.load() != 0;
}

bool RunControl::WaitForPassPoint(long n, const std::atomic<bool>& done,
                                  std::chrono::milliseconds timeout) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, timeout, [&] {
        return done.load() || (waiting_ && waitingPass_ == pass_.load() &&
                               passPoints_.load() == n && StepGate.load() != 0);
    });
}

bool RunControl::WaitForDone(const std::atomic<bool>& done, std::chrono::milliseconds timeout) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, timeout, [&] { return done.load(); });
}

}  // namespace demo
