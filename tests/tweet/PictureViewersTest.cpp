// The picture viewers and the in-app browser against the sandbox's hosts:
// each host's picture found, a page without the marker, zoom steps, and the
// menus' hand-overs.

#include "TweetTesting.h"

#include "AppPaths.h"
#include "BarButtonItem.h"
#include "LoadingView.h"
#include "NavigationItem.h"
#include "ORSTinyURLShortener.h"
#include "PictureViewController.h"
#include "ProfileImageViewController.h"
#include "RequestContext.h"
#include "SystemHandoff.h"
#include "WebViewController.h"
#include "ZoomableImageView.h"
#include "ZoomingScrollView.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <atomic>

namespace {

// Takes the addresses the screens hand to the system.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // The addresses handed to the system, in the order they were opened. The tests check both the
    // count and the position.
    QList<QUrl> urls;
public slots:
    // QDesktopServices invokes this slot by the name "open" given to setUrlHandler, so renaming it
    // would silently stop the recording.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

// Adds helpers to the tweet screen fixture. The fixture supplies the navigation stack, the
// sandbox, base(), root(), waitFor and the opened composers used below.
class PictureViewersTest : public TweetScreenTest
{
protected:
    // Sets the address before the viewer is pushed, pushes it without animation, then runs the
    // event loop for 10 ms so that loading has begun before the caller inspects it.
    template<class Viewer>
    Viewer *show(const QString &address)
    {
        auto *viewer = new Viewer;
        viewer->setMyURL(address);
        navigation->pushViewController(viewer, false);
        TestEnvironment::processEventsFor(10);
        return viewer;
    }
    // Waits until the viewer stops loading. This returns false if the wait times out, which is why
    // callers wrap it in ASSERT_TRUE rather than testing a screen that never finished.
    static bool settled(PictureScreen *viewer)
    {
        return waitFor([viewer] { return !viewer->isLoading(); });
    }
};

// Each role names a sandbox helper host that serves its own 800×600 picture under the same path
// "/sample9".
TEST_F(PictureViewersTest, FindsThePictureOfEveryHost)
{
    const char *const hosts[] = {"twitpic", "yfrog", "twitrpix", "twipl", "picture5"};
    QList<QImage> seen;
    for (const char *role : hosts) {
        auto *viewer = show<PictureViewController>(base(role) + QStringLiteral("/sample9"));
        // Right after the push, either the loading view is showing or the load has already
        // finished. Both are accepted because a fast sandbox may answer within the 10 ms.
        EXPECT_TRUE(viewer->loadingView()->isVisible() || !viewer->isLoading()) << role;
        ASSERT_TRUE(settled(viewer)) << role;
        ASSERT_NE(viewer->pictureView(), nullptr) << role;
        EXPECT_FALSE(viewer->loadingView()->isVisible());
        EXPECT_FALSE(viewer->messageLabel()->isVisible());
        EXPECT_EQ(viewer->pictureView()->imageSize(), QSize(800, 600)) << role;
        // Fitted to the width.
        const qreal fit = viewer->myScrollView()->frameSize().width() / 800.0;
        EXPECT_NEAR(viewer->myScrollView()->zoomScale(), fit, 1e-6) << role;
        EXPECT_NEAR(viewer->myScrollView()->minimumZoomScale(), fit, 1e-6) << role;
        // The viewer keeps the address it was given as its original address even when the picture
        // comes from another address.
        EXPECT_EQ(viewer->originalURL(), viewer->myURL());
        // Each new image is compared with all earlier ones. A host whose page or address led to
        // another host's picture would fail here.
        for (const QImage &other : seen)
            EXPECT_NE(viewer->pictureView()->image(), other) << role << ": each host's picture is its own";
        seen.append(viewer->pictureView()->image());
        navigation->popViewControllerAnimated(false);
    }
    // After every viewer has loaded and been popped, no network activity may still be shown.
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

TEST_F(PictureViewersTest, APageWithoutTheMarkerLeavesTheViewerEmpty)
{
    const QByteArray markerless = TestEnvironment::readData(QStringLiteral("tweet/page-without-marker.html"));
    ASSERT_FALSE(markerless.isEmpty());
    // Adds routes to the twitpic helper host. "/moved.page" serves a page without the marker, and
    // "/local.page" serves a marker whose picture address uses the file scheme. Any other path
    // returns nullopt and so falls through to the host's other routes.
    sandbox.server().router().helperHosts().addRoute(
        "twitpic", [markerless](const SandboxRequest &request, RequestContext &) -> std::optional<SandboxResponse> {
            SandboxResponse response;
            response.contentType = "text/html";
            if (request.path == "/moved.page")
                response.body = markerless.toStdString();
            else if (request.path == "/local.page")
                response.body = "<img class=\"photo-large\" src=\"file:///etc/hostname\" alt=\"\">";
            else
                return std::nullopt;
            return response;
        });
    // All three pages must end the same way: loading has stopped, there is no picture view, the
    // loading view is hidden, and the message label is shown.
    for (const QString &path :
        {QStringLiteral("/moved.page"), QStringLiteral("/local.page"), QStringLiteral("/gone.page")}) {
        auto *viewer = show<PictureViewController>(base("twitpic") + path);
        QSignalSpy missing(viewer, &PictureScreen::pictureMissing);
        ASSERT_TRUE(settled(viewer)) << qPrintable(path);
        EXPECT_EQ(viewer->pictureView(), nullptr) << qPrintable(path);
        EXPECT_FALSE(viewer->loadingView()->isVisible());
        EXPECT_TRUE(viewer->messageLabel()->isVisible());
        navigation->popViewControllerAnimated(false);
    }
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

// Traced with a fit of 0.4: a double tap gives 0.8, a second double tap gives 1.0, a two-finger
// tap halves that to 0.5, and a second two-finger tap would give 0.25 but stops at the fit, 0.4.
TEST_F(PictureViewersTest, DoubleAndTwoFingerTapsZoomInSteps)
{
    auto *viewer = show<PictureViewController>(base("twitpic") + QStringLiteral("/zoom1"));
    ASSERT_TRUE(settled(viewer));
    ZoomingScrollView *scroll = viewer->myScrollView();
    const qreal fit = scroll->zoomScale();
    // The fit must stay below 0.75 so that the first double tap, which doubles the fit, lands
    // below the 1.0 reached by the second.
    ASSERT_LT(fit, 0.75);
    const QPointF middle(400, 300);

    viewer->doubleTap(middle);
    EXPECT_NEAR(scroll->zoomScale(), fit * 2, 1e-6);
    EXPECT_TRUE(viewer->zoomed());
    // The point tapped stays in view.
    EXPECT_TRUE(scroll->visibleRect().contains(middle));
    viewer->doubleTap(middle);
    EXPECT_NEAR(scroll->zoomScale(), 1.0, 1e-6);
    EXPECT_FALSE(viewer->zoomed());
    viewer->twoFingerTap(middle);
    EXPECT_NEAR(scroll->zoomScale(), 0.5, 1e-6);
    // Never below the fitted width.
    viewer->twoFingerTap(middle);
    // The expected value is whichever is larger, the halved scale of 0.25 or the fitted width,
    // which is the floor the zoom never goes below.
    EXPECT_NEAR(scroll->zoomScale(), std::max(0.25, fit), 1e-6);

    // The picture's own view reports the taps: a double click, and a
    // Ctrl+double click as the two-finger tap.
    const qreal before = scroll->zoomScale();
    // A plain double click on the picture view acts as a double tap and doubles the scale from
    // "before". A Ctrl+double click acts as a two-finger tap and halves it back.
    QTest::mouseDClick(viewer->pictureView(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_NEAR(scroll->zoomScale(), before * 2, 1e-6);
    QTest::mouseDClick(viewer->pictureView(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    EXPECT_NEAR(scroll->zoomScale(), before, 1e-6);
    // The keys zoom by steps.
    QTest::keyClick(scroll, Qt::Key_Plus);
    // The plus key multiplies the scale by the scroll view's key step, and the minus key divides
    // it back, so one press of each returns to "before".
    EXPECT_NEAR(scroll->zoomScale(), before * ZoomingScrollView::kKeyStep, 1e-6);
    QTest::keyClick(scroll, Qt::Key_Minus);
    EXPECT_NEAR(scroll->zoomScale(), before, 1e-6);
}

// Recording handlers take the place of the system browser and mail client for http, https and
// mailto, so the menu's hand-overs can be counted here.
TEST_F(PictureViewersTest, TheMenuHandsTheLinkOnAndSavesThePicture)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");

    auto *viewer = show<PictureViewController>(base("yfrog") + QStringLiteral("/menu1"));
    ASSERT_TRUE(settled(viewer));
    // The viewer's action button sits in the right-hand slot of its navigation bar.
    EXPECT_EQ(viewer->navigationItem()->rightBarButtonItem(), viewer->action());
    viewer->action()->trigger();
    // Exactly one sheet may be showing. Its button order is what gives the indexes 0 to 4 used
    // below.
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1);
    EXPECT_EQ(ActionSheet::visibleSheets().first().title, QStringLiteral("With This Picture"));
    EXPECT_EQ(ActionSheet::visibleSheets().first().buttons,
        (QStringList{QStringLiteral("Tweet"), QStringLiteral("Open in Safari"), QStringLiteral("Email the Link"),
            QStringLiteral("Save to Library"), QStringLiteral("Cancel")}));
    // Button 0, "Tweet", opens one composer whose text is the viewer's address.
    ActionSheet::visibleActionSheets().first()->dismissWithClickedButtonIndex(0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().opening.text, viewer->myURL());

    // Indexes 1 and 2 hand the picture link to the browser and to mail, in that order. This is why
    // the first recorded address is the link itself and the second uses the mailto scheme.
    viewer->actionSheetClickedButtonAtIndex(nullptr, 1);
    viewer->actionSheetClickedButtonAtIndex(nullptr, 2);
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], QUrl(viewer->myURL()));
    EXPECT_EQ(recorder.urls[1].scheme(), QStringLiteral("mailto"));

    // Saving twice gives two files; nothing is written over.
    viewer->actionSheetClickedButtonAtIndex(nullptr, 3);
    viewer->actionSheetClickedButtonAtIndex(nullptr, 3);
    const QStringList saved = QDir(AppPaths::picturesDirectory()).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(QImage(QDir(AppPaths::picturesDirectory()).filePath(saved.first())).size(), QSize(800, 600));

    // The recorder is a local object, so its handlers are removed before it goes out of scope.
    // Otherwise later tests would have their links handed to a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Only http and https links are handed on; ftp and file links return false and never reach a
// handler. This is why only two of the four addresses are recorded.
TEST(SystemHandoff, OpensWebLinksAndEscapesMailBodies)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("ftp"), &recorder, "open");
    EXPECT_TRUE(SystemHandoff::openInBrowser(QUrl(QStringLiteral("https://example.org/a"))));
    EXPECT_TRUE(SystemHandoff::openInBrowser(QUrl(QStringLiteral("http://example.org/b"))));
    EXPECT_FALSE(SystemHandoff::openInBrowser(QUrl(QStringLiteral("ftp://example.org/c"))));
    EXPECT_FALSE(SystemHandoff::openInBrowser(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_EQ(recorder.urls.size(), 2);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("ftp"));

    // Every reserved character of the link is percent-encoded in the mail body. The ':', '/',
    // space, '?', '=', '&' and '#' become %3A, %2F, %20, %3F, %3D, %26 and %23. Decoding the body
    // gives back the exact link.
    const QUrl mail = SystemHandoff::mailAddressFor(QStringLiteral("http://x.example/a b?c=1&d=#e"));
    EXPECT_EQ(mail.toEncoded(), QByteArray("mailto:?body=http%3A%2F%2Fx.example%2Fa%20b%3Fc%3D1%26d%3D%23e"));
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("http://x.example/a b?c=1&d=#e"));
}

TEST_F(PictureViewersTest, TheLargeProfilePictureComesFromThePictureService)
{
    // The large picture lives at "/i/" plus the name plus "_o" on the profile_picture host.
    EXPECT_EQ(ProfileImageViewController::largePictureAddress(QStringLiteral("bob")),
        base("profile_picture") + QStringLiteral("/i/bob_o"));
    // The name is percent-encoded before "_o" is added, so "a/b?c" becomes "a%2Fb%3Fc_o" and
    // cannot add path segments or a query.
    EXPECT_EQ(ProfileImageViewController::largePictureAddress(QStringLiteral("a/b?c")),
        base("profile_picture") + QStringLiteral("/i/a%2Fb%3Fc_o"));

    // The router pushes the profile picture viewer onto the navigation stack, which is why the top
    // view controller is cast and checked.
    ScreenRouter::shared().largeProfilePicture(root(), QStringLiteral("bob"));
    auto *viewer = qobject_cast<ProfileImageViewController *>(navigation->topViewController());
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(settled(viewer));
    ASSERT_NE(viewer->pictureView(), nullptr);
    EXPECT_EQ(viewer->pictureView()->imageSize(), QSize(320, 320));
    navigation->popViewControllerAnimated(false);

    // The sandbox has no picture for "nobody". The viewer settles with no picture view and shows
    // its message label instead.
    ScreenRouter::shared().largeProfilePicture(root(), QStringLiteral("nobody"));
    viewer = qobject_cast<ProfileImageViewController *>(navigation->topViewController());
    ASSERT_TRUE(settled(viewer));
    EXPECT_EQ(viewer->pictureView(), nullptr);
    EXPECT_TRUE(viewer->messageLabel()->isVisible());
}

TEST_F(PictureViewersTest, TheBrowserLoadsASandboxPageAndTweetsItsShortLink)
{
    const QString page = base("web") + QStringLiteral("/notes/coast-walk");
    ScreenRouter::shared().webPage(root(), QUrl(page));
    auto *browser = qobject_cast<WebViewController *>(navigation->topViewController());
    ASSERT_NE(browser, nullptr);
    QSignalSpy finished(browser, &WebViewController::loadFinished);
    // The page load is allowed up to 60000 ms. The first loadFinished argument reports whether the
    // load succeeded.
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(browser->isLoading());
    // Once loading ends, the stop button's image switches to "web_reload".
    EXPECT_EQ(browser->stopButton()->property("imageName").toString(), QStringLiteral("web_reload"));
    EXPECT_EQ(browser->title(), QStringLiteral("notes/coast-walk"));
    // The back button is disabled because this is the first page the browser has loaded.
    EXPECT_FALSE(browser->backButton()->isEnabled());

    // The shortener fails: the composer gets the full address.
    std::atomic<bool> shortenerDown{true};
    std::string asked;
    // This route is added first so that it is consulted before the shortener host's other routes.
    // It records the "url" query value of every request to the shortener. While shortenerDown is
    // true it answers 503, and once it is false it returns nullopt so that the normal shortener
    // route answers.
    sandbox.server().router().helperHosts().addRouteFirst(
        "shortener", [&](const SandboxRequest &request, RequestContext &) -> std::optional<SandboxResponse> {
            if (request.path != "/api-create.php")
                return std::nullopt;
            for (const auto &[name, value] : request.query) {
                if (name == "url")
                    asked = value;
            }
            if (!shortenerDown)
                return std::nullopt;
            SandboxResponse response;
            response.status = 503;
            response.contentType = "text/plain";
            response.body = "Error";
            return response;
        });
    // Button 0 shortens the page address before opening the composer. The test then waits, because
    // the composer opens only after the shortener has answered.
    browser->actionSheetClickedButtonAtIndex(nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    // Because the shortener failed, the composer receives the full page address. The shortener was
    // still asked for exactly that address.
    EXPECT_EQ(opened.last().opening.text, page);
    EXPECT_EQ(asked, page.toStdString());

    // The shortener answers: the composer gets the short link.
    shortenerDown = false;
    asked.clear();
    browser->actionSheetClickedButtonAtIndex(nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return opened.size() == 2; }));
    // When the shortener answers, the composer receives a link on the shortener host that differs
    // from the page address. The browser also keeps that link as its shortenURL.
    const QString shortLink = opened.last().opening.text;
    EXPECT_TRUE(shortLink.startsWith(base("shortener") + QLatin1Char('/'))) << shortLink.toStdString();
    EXPECT_NE(shortLink, page);
    EXPECT_EQ(browser->shortenURL(), shortLink);
    EXPECT_EQ(asked, page.toStdString());
}

#include "PictureViewersTest.moc"
