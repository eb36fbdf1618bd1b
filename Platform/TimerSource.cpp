/*
 * Provides the real-time TimerSource. system() returns one process-wide SystemTimerSource, built
 * on first call. Its schedule() wraps each request in a QtScheduledTimer that owns a QTimer and
 * the action and starts at construction.
 */
#include "TimerSource.h"

#include <QTimer>

namespace {

class QtScheduledTimer : public ScheduledTimer
{
public:
    QtScheduledTimer(int intervalMs, bool repeats, std::function<void()> action)
        : m_action(std::move(action))
    {
        m_timer.setInterval(intervalMs);
        // A repeating request keeps firing; a non-repeating one fires once.
        m_timer.setSingleShot(!repeats);
        m_timer.setTimerType(Qt::PreciseTimer);
        // The lambda captures this; the connection lives on m_timer, a member destroyed with the
        // object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_action(); });
        m_timer.start();
    }

    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

class SystemTimerSource : public TimerSource
{
public:
    std::unique_ptr<ScheduledTimer> schedule(int intervalMs, bool repeats, std::function<void()> action) override
    {
        return std::make_unique<QtScheduledTimer>(intervalMs, repeats, std::move(action));
    }
};

} // namespace

TimerSource &TimerSource::system()
{
    // A function-local static, so every caller shares the same source.
    static SystemTimerSource source;
    return source;
}
