/*
 * Moves screens into and out of a container's content area. adopt() records the screen's former
 * parent, makes the holder its container and ties its destruction to a callback. release() undoes
 * this and either hands the screen back to that parent or schedules its deletion. The list helpers
 * apply these steps across a container's entries and skip entries with no controller.
 */
#include "ContainedScreen.h"

#include "ViewController.h"

ContainedScreen ContainedScreen::adopt(
    ViewController *holder, QWidget *area, ViewController *screen, std::function<void()> whenDestroyed)
{
    QWidget *before = screen->parentWidget();
    // A screen already parented to the area has no other home, so it counts as parentless and is
    // deleted on release.
    ContainedScreen entry{screen, before == area ? nullptr : before};
    ViewController::setContainer(screen, holder);
    // The holder is the connection's context, so the callback stops with the holder, and release()
    // can cut it by disconnecting the holder.
    QObject::connect(screen, &QObject::destroyed, holder, std::move(whenDestroyed));
    screen->setParent(area);
    screen->setGeometry(area->rect());
    return entry;
}

void ContainedScreen::release(ViewController *holder) const
{
    if (!controller)
        return;
    // Every connection from the screen to the holder goes, the destroyed callback included, so the
    // later deletion does not run it.
    QObject::disconnect(controller, nullptr, holder, nullptr);
    controller->hide();
    // Hidden and moved to the origin so that it does not show up in its former parent at its old
    // place.
    controller->move(0, 0);
    ViewController::setContainer(controller, nullptr);
    if (parentBefore)
        controller->setParent(parentBefore);
    else
        controller->deleteLater();
}

void ContainedScreen::releaseDropped(
    ViewController *holder, const QList<ContainedScreen> &before, const QList<ContainedScreen> &now)
{
    for (const ContainedScreen &entry : before) {
        // Screens still in `now` stay held; only the dropped ones are released.
        if (entry.controller && !find(now, entry.controller))
            entry.release(holder);
    }
}

void ContainedScreen::returnAll(ViewController *holder, const QList<ContainedScreen> &screens)
{
    for (const ContainedScreen &entry : screens) {
        if (!entry.controller)
            continue;
        QObject::disconnect(entry.controller, nullptr, holder, nullptr);
        ViewController::setContainer(entry.controller, nullptr);
        // Unlike release(), screens with no former parent are neither hidden nor deleted here;
        // they stay children of the area and go with it.
        if (entry.parentBefore)
            entry.controller->setParent(entry.parentBefore);
    }
}

QList<ViewController *> ContainedScreen::controllers(const QList<ContainedScreen> &screens)
{
    QList<ViewController *> list;
    for (const ContainedScreen &entry : screens) {
        if (entry.controller)
            list << entry.controller;
    }
    return list;
}

const ContainedScreen *ContainedScreen::find(const QList<ContainedScreen> &screens, const ViewController *screen)
{
    for (const ContainedScreen &entry : screens) {
        if (entry.controller == screen)
            return &entry;
    }
    return nullptr;
}

void ContainedScreen::fill(const QList<ContainedScreen> &screens, const QWidget *area)
{
    for (const ContainedScreen &entry : screens) {
        if (entry.controller)
            entry.controller->setGeometry(area->rect());
    }
}
