/*
 * Holds the single router and its two fallbacks: a message for an opener no subsystem filled, and
 * pushing onto the opener's navigation stack.
 */
#include "ScreenRouter.h"

#include "AlertView.h"
#include "NavigationController.h"

#include <QCoreApplication>

ScreenRouter &ScreenRouter::shared()
{
    // Built on first use; C++ makes that first construction thread-safe.
    static ScreenRouter router;
    return router;
}

void ScreenRouter::unavailable(const QString &what)
{
    // The name serves as both the alert title and the message.
    AlertView::showMessage(
        what, QCoreApplication::translate("ScreenRouter", "%1 is not available in this version yet.").arg(what));
}

void ScreenRouter::push(ViewController *from, ViewController *screen)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation) {
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}
