#pragma once

#include <functional>
#include <memory>

// A timer started by a TimerSource. Destroying it stops it.
class ScheduledTimer
{
public:
    virtual ~ScheduledTimer() = default;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Where screens and workers get their timers from, so that a test can drive
// time itself. Actions run on the thread that scheduled them (the window's).
class TimerSource
{
public:
    virtual ~TimerSource() = default;

    // Runs `action` after `intervalMs`, and then every `intervalMs` when it
    // repeats, until the returned timer is stopped or destroyed. The action
    // may stop its own timer but must not destroy it.
    virtual std::unique_ptr<ScheduledTimer> schedule(int intervalMs, bool repeats, std::function<void()> action) = 0;

    // Real time, on QTimer.
    static TimerSource &system();
};
