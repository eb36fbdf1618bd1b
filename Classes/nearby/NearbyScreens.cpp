/*
 * Installs the near-by screens' openers in the shared router and the factory that gives those
 * screens a location source. Each opener builds a fresh screen with a translated title and pushes
 * it from the calling screen.
 */
#include "NearbyScreens.h"

#include "ManagerLocationSource.h"
#include "NavigationController.h"
#include "NearViewController.h"
#include "ScreenRouter.h"
#include "TheArViewController.h"

#include <QCoreApplication>

namespace {

template<class Screen>
void push(ViewController *from, const char *title)
{
    // A caller outside any navigation stack gets nothing, and no screen is built for it.
    if (!from || !from->navigationController())
        return;
    auto *screen = new Screen;
    // The "MoreViewController" context keeps these titles with the More menu's translations.
    screen->setTitle(QCoreApplication::translate("MoreViewController", title));
    ScreenRouter::push(from, screen);
}

} // namespace

void NearbyScreens::registerOpeners()
{
    NearLocationSource::setFactory([] { return std::make_unique<ManagerLocationSource>(); });
    ScreenRouter &router = ScreenRouter::shared();
    router.nearBy = [](ViewController *from) { push<NearViewController>(from, "Near By"); };
    router.nearByAugmented = [](ViewController *from) { push<TheArViewController>(from, "Near By (AR Mode)"); };
}
