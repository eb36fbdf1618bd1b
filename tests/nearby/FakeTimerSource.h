/*
 * A TimerSource for tests whose clock is a plain counter. schedule() makes a shared State for each
 * timer and returns a Handle that owns it, while the source keeps only weak references, so a timer
 * is forgotten once its handle and every run in progress let go. The Handle's stop() and its
 * destructor both only clear the active flag. advance() picks one due timer at a time, moves the
 * clock to that timer's due time, re-arms or retires it, and then runs its action, so an action
 * can schedule or stop other timers in the middle of an advance.
 */
#pragma once

#include "TimerSource.h"

#include <algorithm>
#include <memory>
#include <vector>

// Time that moves only when a test says so: advance() fires every timer
// that falls due, in order of time, as often as it falls due.
class FakeTimerSource : public TimerSource
{
public:
    std::unique_ptr<ScheduledTimer> schedule(int intervalMs, bool repeats, std::function<void()> action) override
    {
        auto state = std::make_shared<State>();
        // Intervals under 1 ms become 1, so a repeating timer always moves its due time forward
        // and advance() cannot loop at one instant.
        state->interval = std::max(1, intervalMs);
        state->due = m_now + state->interval;
        state->repeats = repeats;
        state->action = std::move(action);
        m_states.push_back(state);
        return std::make_unique<Handle>(state);
    }

    void advance(long long ms)
    {
        const long long end = m_now + ms;
        for (;;) {
            std::shared_ptr<State> next;
            for (const auto &weak : m_states) {
                // Only a strictly earlier due time replaces the candidate, so on a tie the timer
                // scheduled first runs first.
                if (auto state = weak.lock();
                    state && state->active && state->due <= end && (!next || state->due < next->due))
                    next = state;
            }
            if (!next)
                break;
            m_now = next->due;
            if (next->repeats)
                next->due += next->interval;
            else
                next->active = false;
            const auto action = next->action;
            action();
        }
        // Example: with a 2000 ms repeating timer made at 0, advance(5000) runs it at 2000 and at
        // 4000, leaves it due at 6000, and ends with the clock at 5000.
        m_now = end;
        std::erase_if(m_states, [](const std::weak_ptr<State> &weak) { return weak.expired(); });
    }

    long long now() const { return m_now; }
    int activeTimers() const
    {
        return int(std::count_if(m_states.begin(), m_states.end(), [](const std::weak_ptr<State> &weak) {
            auto state = weak.lock();
            return state && state->active;
        }));
    }

private:
    struct State
    {
        long long due = 0;
        int interval = 0;
        bool repeats = false;
        bool active = true;
        std::function<void()> action;
    };
    class Handle : public ScheduledTimer
    {
    public:
        explicit Handle(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        ~Handle() override { m_state->active = false; }
        void stop() override { m_state->active = false; }
        bool isActive() const override { return m_state->active; }

    private:
        std::shared_ptr<State> m_state;
    };

    long long m_now = 0;
    std::vector<std::weak_ptr<State>> m_states;
};
