/*
 * Registers the openers for the people screens in the shared ScreenRouter: profiles, the own
 * profile, the own lists and the user search. Each opener makes its screen, sets it up and pushes
 * it from the calling screen, except the user search, which is shown modally.
 */
#include "PeopleScreens.h"

#include "MyListViewController.h"
#include "ProfileImageCache.h"
#include "RecordValue.h"
#include "ScreenRouter.h"
#include "UserSearchViewController.h"
#include "UserViewController.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Translations here use the "PeopleScreens" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("PeopleScreens", text);
}

} // namespace

void PeopleScreens::registerOpeners()
{
    ScreenRouter &router = ScreenRouter::shared();
    router.profile
        = [](ViewController *from, const QString &tag, const QVariantMap &record, const SharedPictureCache &pictures) {
              auto *profile = new UserViewController;
              profile->setCurrentSelection(tag);
              profile->setSelectedDic(record);
              // A null picture cache is replaced with a fresh one, so the profile always has a
              // cache.
              profile->setProfileImagesDic(pictures ? pictures : std::make_shared<ProfileImageCache>());
              profile->setTitle(tr("Profile"));
              ScreenRouter::push(from, profile);
          };
    router.myProfile = [](ViewController *from) {
        auto *profile = new UserViewController;
        profile->setCurrentSelection(UserViewController::kMyProfileTag);
        profile->setProfileImagesDic(std::make_shared<ProfileImageCache>());
        profile->setTitle(tr("My Profile"));
        ScreenRouter::push(from, profile);
    };
    router.myLists = [](ViewController *from) {
        auto *lists = new MyListViewController;
        lists->setTitle(tr("My List"));
        ScreenRouter::push(from, lists);
    };
    router.findUser = [](ViewController *from) {
        // With no calling screen the opener does nothing.
        if (!from)
            return;
        // One search screen for the menu that opens it, kept with it.
        auto *search = from->findChild<UserSearchViewController *>(QString(), Qt::FindDirectChildrenOnly);
        // The search screen is a direct child of the screen that opens it. It is made hidden once
        // and reused each time that screen opens it again.
        if (!search) {
            search = new UserSearchViewController(from);
            search->hide();
        }
        search->setMoreViewController(from);
        from->presentModalViewController(search, true);
        search->ready();
    };
}
