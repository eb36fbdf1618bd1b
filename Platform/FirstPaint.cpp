#include "FirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

const char kPaintedProperty[] = "quillpostFirstPaintDone";
const char kWatcherName[] = "quillpostFirstPaintWatcher";
// A window that is shown but never drawn (minimised at start, say) does not
// hold the work back for longer than this.
constexpr int kLatestMs = 2000;

// Lives on the window until its first paint, holding what waits for it.
class FirstPaintWatcher : public QObject
{
public:
    explicit FirstPaintWatcher(QWidget *window)
        : QObject(window)
    {
        setObjectName(QLatin1String(kWatcherName));
        window->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this, window] { painted(window); });
    }

    void add(QWidget *context, std::function<void()> action)
    {
        m_waiting.emplace_back(QPointer<QWidget>(context), std::move(action));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted(watched);
        return false;
    }

private:
    void painted(QObject *window)
    {
        if (m_done)
            return;
        m_done = true;
        window->removeEventFilter(this);
        window->setProperty(kPaintedProperty, true);
        // After this paint has reached every child of the window, and after
        // what the paint itself queued (two turns of the event loop).
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { runWaiting(); }); });
    }

    void runWaiting()
    {
        const auto waiting = std::move(m_waiting);
        for (const auto &[context, action] : waiting) {
            if (context)
                action();
        }
        deleteLater();
    }

    bool m_done = false;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> m_waiting;
};

} // namespace

namespace FirstPaint {

bool hasPainted(const QWidget *window)
{
    return window && window->property(kPaintedProperty).toBool();
}

void whenWindowPainted(QWidget *context, std::function<void()> action)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window || !window->isVisible() || hasPainted(window)) {
        action();
        return;
    }
    auto *watcher = static_cast<FirstPaintWatcher *>(
        window->findChild<QObject *>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly));
    if (!watcher)
        watcher = new FirstPaintWatcher(window);
    watcher->add(context, std::move(action));
}

} // namespace FirstPaint
