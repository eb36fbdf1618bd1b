/*
 * Tests FirstPaint::whenWindowPainted. It runs the work during the call when the widget's window
 * is hidden or already painted. Otherwise it holds the work until that window's first paint, runs
 * queued work in the order it was given, and drops work whose widget was destroyed in the
 * meantime. FirstPaint::hasPainted reports whether that paint has happened.
 */
#include "UiTesting.h"

#include "FirstPaint.h"

#include <QWidget>

#include <memory>

TEST(FirstPaint, HiddenOrPaintedWindowsRunTheWorkAtOnce)
{
    // This widget is never shown, so the work has to run inside the call; the count is checked
    // straight after it returns.
    QWidget hidden;
    int runs = 0;
    FirstPaint::whenWindowPainted(&hidden, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(FirstPaint, WorkWaitsForTheFirstPaintOfTheWindow)
{
    QWidget window;
    auto *child = new QWidget(&window);
    window.resize(200, 200);
    window.show();
    QStringList order;
    // The child and the window share one top-level window, so both callbacks wait on the same
    // first paint and must keep their queuing order.
    FirstPaint::whenWindowPainted(child, [&order] { order << QStringLiteral("first"); });
    FirstPaint::whenWindowPainted(&window, [&order] { order << QStringLiteral("second"); });
    // Nothing has been drawn yet: nothing ran.
    EXPECT_TRUE(order.isEmpty());
    EXPECT_FALSE(FirstPaint::hasPainted(&window));

    // waitUntil keeps the event loop running until both callbacks have fired, which can only
    // happen after the shown window paints.
    ASSERT_TRUE(TestEnvironment::waitUntil([&order] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(FirstPaint::hasPainted(&window));

    // Painted already: at once.
    FirstPaint::whenWindowPainted(child, [&order] { order << QStringLiteral("third"); });
    EXPECT_EQ(order.size(), 3);
}

TEST(FirstPaint, WorkOfAContextDestroyedMeanwhileIsDropped)
{
    QWidget window;
    auto gone = std::make_unique<QWidget>(&window);
    window.resize(200, 200);
    window.show();
    int runs = 0;
    FirstPaint::whenWindowPainted(gone.get(), [&runs] { ++runs; });
    FirstPaint::whenWindowPainted(&window, [&runs] { runs += 10; });
    // The child is destroyed before the window paints, so its callback must be dropped while the
    // window's still runs: runs ends at 10, not 11.
    gone.reset();
    ASSERT_TRUE(TestEnvironment::waitUntil([&runs] { return runs > 0; }));
    EXPECT_EQ(runs, 10);
}
