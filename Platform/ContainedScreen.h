#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class ViewController;

// A screen held by a container screen (the navigation stack, the tabs) in the
// container's content area. While held it is a child of that area; when the
// container lets go of it, a screen that had a parent widget before goes back
// to it (hidden), and one without is deleted (later).
struct ContainedScreen
{
    // Raw: the container drops the entry when the screen is destroyed
    // (whenDestroyed below).
    ViewController *controller = nullptr;
    QPointer<QWidget> parentBefore;

    // Takes the screen into the area, filling it; whenDestroyed runs if the
    // screen is destroyed while held.
    static ContainedScreen adopt(
        ViewController *holder, QWidget *area, ViewController *screen, std::function<void()> whenDestroyed);
    // Lets go of the screen.
    void release(ViewController *holder) const;
    // Lets go of the screens of `before` that are not in `now`.
    static void releaseDropped(
        ViewController *holder, const QList<ContainedScreen> &before, const QList<ContainedScreen> &now);
    // At the holder's end: the screens that belong elsewhere go back to their
    // parents; the others go with the area.
    static void returnAll(ViewController *holder, const QList<ContainedScreen> &screens);

    static QList<ViewController *> controllers(const QList<ContainedScreen> &screens);
    // The entry of that screen, or null.
    static const ContainedScreen *find(const QList<ContainedScreen> &screens, const ViewController *screen);
    // Every held screen fills the area again (after the area was resized).
    static void fill(const QList<ContainedScreen> &screens, const QWidget *area);
};
