#include "ScreenRouter.h"

#include "AlertView.h"

#include <QCoreApplication>

ScreenRouter &ScreenRouter::shared()
{
    static ScreenRouter router;
    return router;
}

void ScreenRouter::unavailable(const QString &what)
{
    AlertView::showMessage(
        what, QCoreApplication::translate("ScreenRouter", "%1 is not available in this version yet.").arg(what));
}
