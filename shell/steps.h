// The vocabulary every animation is written in: the listing line, the pacing point, the
// listing of a called function, a counted comparison and a counted move. The animations read
// like their listings (a line, then what it does, then the pause), and the shell learns from
// these words where the run stands and what it has counted.
#pragma once

#include <exception>
#include <string>

#include "shell/demo_shell.h"
#include "shell/records.h"

namespace demo {

class Steps {
  public:
    explicit Steps(DemoShell& shell) : shell_(shell) {}

    // Selects line n of the listing that is active.
    void Line(int n) { shell_.SelectListingLine(n); }
    // The pacing point: the run pauses here for the slider's delay or for 下一步.
    void Wait() { shell_.WaitStep(); }

    // A comparison of two keys (or characters) that the listing makes, counted once.
    template <class A, class B>
    bool Less(const A& a, const B& b) {
        shell_.CountComparison();
        return a < b;
    }
    template <class A, class B>
    bool LessOrEqual(const A& a, const B& b) {
        shell_.CountComparison();
        return a <= b;
    }
    template <class A, class B>
    bool Greater(const A& a, const B& b) {
        shell_.CountComparison();
        return a > b;
    }
    template <class A, class B>
    bool GreaterOrEqual(const A& a, const B& b) {
        shell_.CountComparison();
        return a >= b;
    }
    template <class A, class B>
    bool Equal(const A& a, const B& b) {
        shell_.CountComparison();
        return a == b;
    }
    template <class A, class B>
    bool NotEqual(const A& a, const B& b) {
        shell_.CountComparison();
        return !(a == b);
    }

    // A record assignment of the listing, counted once. A record's key and otherinfo move;
    // its circle's place belongs to the slot and stays.
    static void CopyData(Record& to, const Record& from) {
        to.key = from.key;
        to.otherinfo = from.otherinfo;
    }
    void Move(Record& to, const Record& from) {
        shell_.CountMove();
        CopyData(to, from);
    }
    template <class T>
    void Move(T& to, const T& from) {
        shell_.CountMove();
        to = from;
    }

    DemoShell& Shell() { return shell_; }

  private:
    DemoShell& shell_;
};

// The listing of a called function: loaded where the function begins, and the caller's
// listing loaded again when it returns, as the caller's code would show it. A run that
// unwinds (it stops, or a step back replays it) loads nothing on the way out.
class ListingScope {
  public:
    ListingScope(DemoShell& shell, const std::string& name)
        : shell_(shell), caller_(shell.CurrentListing()), unwinding_(std::uncaught_exceptions()) {
        shell_.LoadListing(name);
    }
    ~ListingScope() noexcept(false) {
        if (std::uncaught_exceptions() > unwinding_ || caller_.empty()) return;
        shell_.LoadListing(caller_);
    }
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;

  private:
    DemoShell& shell_;
    std::string caller_;
    int unwinding_;
};

}  // namespace demo
