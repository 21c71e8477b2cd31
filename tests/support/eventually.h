// A wait with a deadline for the tests of the recording implementation, where the worker runs
// on its own and nothing needs pumping.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace demo::testing {

// Polls `until` for at most `timeout`; false if it never held.
inline bool Eventually(const std::function<bool()>& until,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!until()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace demo::testing
