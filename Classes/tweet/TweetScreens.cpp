/*
 * Fills the router's opener slots with screens built here. Each opener creates its screen,
 * configures it and pushes it from the calling screen. The profile slot is filled only when it is
 * still empty, so a profile opener registered earlier is kept.
 */
#include "TweetScreens.h"

#include "DetailViewController.h"
#include "PictureViewController.h"
#include "ProfileImageViewController.h"
#include "ProfileSummaryViewController.h"
#include "ScreenRouter.h"
#include "WebViewController.h"

namespace TweetScreens {

void registerOpeners(ScreenRouter &router)
{
    router.tweetPage
        = [](ViewController *from, const QString &tag, const QVariantMap &record, const SharedPictureCache &pictures) {
              auto *page = new DetailViewController;
              // The tag picks the page's rendering family, and the record and shared picture cache
              // supply its content and author picture.
              page->setCurrentSelection(tag);
              page->setSelectedDic(record);
              page->setProfileImagesDic(pictures);
              ScreenRouter::push(from, page);
          };
    router.webPage = [](ViewController *from, const QUrl &address) {
        auto *browser = new WebViewController;
        ScreenRouter::push(from, browser);
        // The browser is pushed before load is called, while the picture viewers get their address
        // before the push.
        browser->load(address);
    };
    router.picture = [](ViewController *from, const QUrl &address) {
        auto *viewer = new PictureViewController;
        viewer->setMyURL(address.toString());
        ScreenRouter::push(from, viewer);
    };
    router.largeProfilePicture = [](ViewController *from, const QString &screenName) {
        auto *viewer = new ProfileImageViewController;
        // The screen name becomes the large-picture address, which the viewer's locatePicture
        // downloads.
        viewer->setMyURL(ProfileImageViewController::largePictureAddress(screenName));
        ScreenRouter::push(from, viewer);
    };
    // The profile screen registers itself where it is built; this page
    // stands in only until then.
    if (!router.profile) {
        router.profile
            = [](ViewController *from, const QString &tag, const QVariantMap &record, const SharedPictureCache &) {
                  ScreenRouter::push(
                      from, new ProfileSummaryViewController(ProfileSummaryViewController::userOf(record, tag)));
              };
    }
}

} // namespace TweetScreens
