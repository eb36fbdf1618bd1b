// The tweet page against the sandbox: opening and rendering, where each link
// leads, and what each command sends and shows.

#include "TweetTesting.h"

#include "DetailViewController.h"
#include "FriendshipTest.h"
#include "HomeViewController.h"
#include "LoadingView.h"
#include "PictureViewController.h"
#include "TimelineCache.h"
#include "TweetPageView.h"
#include "WebViewController.h"

#include "AccountShell.h"
#include "AppPaths.h"
#include "RecordValue.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class Account : public AccountShell
{
public:
    QString username() const override { return QStringLiteral("alice"); }
};

} // namespace

class TweetPageTest : public TweetScreenTest
{
protected:
    // Pushes a page through the shared router, then runs the event loop for 10 ms so the push
    // lands. The page is whatever sits on top of the navigation stack. If the top is not a page,
    // the test is marked failed but null is still returned, so callers either ASSERT on the result
    // or only use it when they expect success.
    DetailViewController *open(const QString &tag, const QVariantMap &record)
    {
        ScreenRouter::shared().tweetPage(root(), tag, record, pictures);
        TestEnvironment::processEventsFor(10);
        auto *page = qobject_cast<DetailViewController *>(navigation->topViewController());
        EXPECT_NE(page, nullptr);
        return page;
    }
    // True once isBusy turns false within waitFor's limit. False means the page's background
    // request never settled, and callers ASSERT on that.
    bool idle(DetailViewController *page)
    {
        return waitFor([page] { return !page->isBusy(); });
    }
    // Walks the opened records from the back, so when several entries share a kind the most recent
    // one wins. Returns null when nothing of that kind was recorded.
    const Opened *last(const QString &what) const
    {
        for (auto it = opened.crbegin(); it != opened.crend(); ++it) {
            if (it->what == what)
                return &*it;
        }
        return nullptr;
    }
};

// Carol's status is created first so bob's status can answer it. Bob's text carries a mention, a
// picture-host link and a tag, and uses a fixed Unix time that the header's date label must show
// as written in the expectation below.
TEST_F(TweetPageTest, OpensFromARowWithHeaderAndPage)
{
    const auto first = sandbox.createStatus("carol", "the first");
    const auto id = sandbox.createStatus("bob",
        "@carol look http://" + sandbox.helperHost("twitpic").toStdString() + "/bay01 #sea", 1267401600, std::nullopt,
        first);
    // Seeding the picture cache under "bob" gives the face label a non-null pixmap, which the
    // expectation below checks.
    pictures->insert(QStringLiteral("bob"), QImage(48, 48, QImage::Format_ARGB32_Premultiplied));
    DetailViewController *page = open(QStringLiteral("home"), statusRecord(id));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentSelection(), QStringLiteral("home"));
    EXPECT_EQ(page->detailId()->text(), QStringLiteral("@bob"));
    EXPECT_EQ(page->detailName()->text(), QStringLiteral("bob"));
    EXPECT_EQ(page->detailDate()->text(), QStringLiteral("2010-03-01 00:00:00"));
    EXPECT_FALSE(page->faceImage()->pixmap().isNull());
    // The star stays hidden because the status starts unfavourited. Delete stays hidden because
    // bob is not the account user. replyAll holds only the other name found in the text.
    EXPECT_FALSE(page->star()->isVisible());
    EXPECT_FALSE(page->deleteButton()->isVisible());
    EXPECT_EQ(page->replyAll(), QStringList{QStringLiteral("@carol")});
    EXPECT_TRUE(page->webView()->pageHtml().contains(QStringLiteral("in reply to: carol")));

    // The thumbnail comes from the picture host in the background.
    const QString thumbnail = base("twitpic") + QStringLiteral("/show/thumb/bay01");
    EXPECT_TRUE(waitFor([page, thumbnail] { return page->webView()->hasThumbnail(thumbnail); }));
    // The thumbnail arrives asynchronously, so the test waits until the view holds it and then
    // requires that none is left pending.
    EXPECT_EQ(page->webView()->pendingThumbnails(), 0);
}

TEST_F(TweetPageTest, RendersOnceAndShowsDeleteOnlyForOwnEntries)
{
    // Alice is the account user, so her own status shows the Delete button. replyAll still lists
    // only bob, because the author's own name is not included.
    const auto own = sandbox.createStatus("alice", "mine @bob");
    DetailViewController *page = open(QStringLiteral("favorite"), statusRecord(own));
    EXPECT_TRUE(page->deleteButton()->isVisible());
    EXPECT_EQ(page->deleteButton()->text(), QStringLiteral("Delete"));
    EXPECT_EQ(page->replyAll(), QStringList{QStringLiteral("@bob")});
    // A second rendering lists its names again: the list is never emptied.
    page->loadDetailFavorite();
    EXPECT_EQ(page->replyAll(), (QStringList{QStringLiteral("@bob"), QStringLiteral("@bob")}));

    // A direct-message record names its author under "sender" instead of "user". Even when that
    // sender is the account user, the page shows no delete button.
    const QVariantMap message{{QStringLiteral("id"), qint64(9)}, {QStringLiteral("text"), QStringLiteral("psst")},
        {QStringLiteral("sender"), QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("alice")}}}};
    EXPECT_FALSE(open(QStringLiteral("message"), message)->deleteButton()->isVisible());

    // Rendering asked for before the view exists waits for it.
    DetailViewController early;
    // With no view yet, loadDetail leaves replyAll empty. ensureViewLoaded then runs the deferred
    // rendering exactly once, filling replyAll with the single name.
    early.setSelectedDic(statusRecord(own));
    early.loadDetail();
    EXPECT_TRUE(early.replyAll().isEmpty());
    early.ensureViewLoaded();
    EXPECT_EQ(early.replyAll(), QStringList{QStringLiteral("@bob")});
}

TEST_F(TweetPageTest, RoutesEachKindOfLink)
{
    // Bob's reply answers carol's older status. A newer bob status is created last, so following
    // the name link should fetch that newest one.
    const auto older = sandbox.createStatus("carol", "where it began");
    const auto reply = sandbox.createStatus("bob", "@carol yes", 0, std::nullopt, older);
    const auto bobsNewest = sandbox.createStatus("bob", "bob's newest");
    DetailViewController *page = open(QStringLiteral("home"), statusRecord(reply));
    ASSERT_TRUE(page);

    // A name: one status of the user, then the profile with it.
    page->routeLink(QStringLiteral("quillpost://@bob"));
    // The name link first fetches one status, so the test waits for the page to go idle.
    // Afterwards the page's own selectedDic still holds the reply, so following a link does not
    // replace it.
    ASSERT_TRUE(idle(page));
    ASSERT_NE(last(QStringLiteral("profile")), nullptr);
    EXPECT_EQ(RecordValue::int64(last(QStringLiteral("profile"))->record.value(QStringLiteral("id"))), bobsNewest);
    EXPECT_EQ(page->selectedDic().value(QStringLiteral("id")).toLongLong(), reply);

    // A user without tweets still gets a profile, from the user record.
    page->routeLink(QStringLiteral("quillpost://(@alice"));
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(last(QStringLiteral("profile"))->text, QStringLiteral("friends"));
    EXPECT_EQ(last(QStringLiteral("profile"))->record.value(QStringLiteral("screen_name")).toString(),
        QStringLiteral("alice"));

    // A tag, in the scheme's case as written and as some views lower it.
    for (const QString &href : {QStringLiteral("quillpostS://#sea"), QStringLiteral("quillposts://#sea")}) {
        page->routeLink(href);
        ASSERT_NE(last(QStringLiteral("tagSearch")), nullptr);
        EXPECT_EQ(last(QStringLiteral("tagSearch"))->text, QStringLiteral("#sea"));
    }
    EXPECT_EQ(navigation->topViewController(), page);

    // A picture host's link opens the viewer; another port of the same
    // machine is another host and opens the browser.
    const QString pictureLink = base("twitpic") + QStringLiteral("/bay01");
    // While the viewer is shown, the page keeps a pointer to it. Popping the viewer and letting 10
    // ms of events run must clear that pointer, so it never outlives the viewer.
    page->routeLink(pictureLink);
    auto *viewer = qobject_cast<PictureViewController *>(navigation->topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->myURL(), pictureLink);
    EXPECT_EQ(page->pictureViewController(), viewer);
    navigation->popViewControllerAnimated(false);
    TestEnvironment::processEventsFor(10);
    EXPECT_EQ(page->pictureViewController(), nullptr);

    const QString webLink = base("web") + QStringLiteral("/notes/coast-walk");
    // The browser must show the address exactly as routed, with no rewriting of its path.
    page->routeLink(webLink);
    auto *browser = qobject_cast<WebViewController *>(navigation->topViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->currentAddress().toString(), webLink);
    navigation->popViewControllerAnimated(false);
    TestEnvironment::processEventsFor(10);

    // The reply line opens the tweet replied to, rendered as a status; its
    // own reply line can be followed again.
    page->routeLink(QStringLiteral("inreplyto://%1").arg(older));
    ASSERT_TRUE(idle(page));
    auto *second = qobject_cast<DetailViewController *>(navigation->topViewController());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, page);
    EXPECT_TRUE(second->currentSelection().isEmpty());
    EXPECT_TRUE(second->webView()->pageHtml().contains(QStringLiteral("where it began")));
    EXPECT_EQ(page->replyDic().value(QStringLiteral("id")).toLongLong(), older);
    // Alice's reply to bob's reply gives the second page a new record. Rendering it and following
    // its reply line opens a fourth page, where bob's text shows the @carol mention turned into a
    // link.
    const auto third = sandbox.createStatus("alice", "@carol and again", 0, std::nullopt, reply);
    second->setSelectedDic(statusRecord(third));
    second->loadDetail();
    second->routeLink(QStringLiteral("inreplyto://%1").arg(reply));
    ASSERT_TRUE(idle(second));
    auto *fourth = qobject_cast<DetailViewController *>(navigation->topViewController());
    ASSERT_NE(fourth, second);
    EXPECT_TRUE(fourth->webView()->pageHtml().contains(QStringLiteral("@carol</a> yes")));
}

TEST_F(TweetPageTest, ClickingALinkOnThePageRoutesItsAddressAsWritten)
{
    const auto id = sandbox.createStatus("bob", "#Mixed case");
    DetailViewController *page = open(QStringLiteral("home"), statusRecord(id));
    TweetPageView *view = page->webView();
    // Anchors can only be found once the view is shown, so the scan waits for visibility first.
    ASSERT_TRUE(waitFor([view] { return view->isVisible(); }));
    // Find the link on screen and click it.
    QPoint at;
    // Scans a grid in 2-pixel steps, up to 60 pixels down and 200 across, and stops at the first
    // point with an anchor. The outer loop ends as soon as a point is found.
    for (int y = 2; y < 60 && at.isNull(); y += 2) {
        for (int x = 2; x < 200; x += 2) {
            if (!view->anchorAt(QPoint(x, y)).isEmpty()) {
                at = QPoint(x, y);
                break;
            }
        }
    }
    ASSERT_FALSE(at.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_NE(last(QStringLiteral("tagSearch")), nullptr);
    // The tag keeps its capital M, which shows the clicked address reaches routing as written
    // rather than lowered.
    EXPECT_EQ(last(QStringLiteral("tagSearch"))->text, QStringLiteral("#Mixed"));
}

TEST_F(TweetPageTest, ReplyAndRetweetFillTheComposer)
{
    const auto plain = sandbox.createStatus("bob", "no names here");
    DetailViewController *page = open(QStringLiteral("home"), statusRecord(plain));
    // A status with no other names skips the reply sheet and opens the composer directly,
    // prefilled with "@bob " and the status id as the reply target.
    page->replyTweet();
    ASSERT_NE(last(QStringLiteral("composer")), nullptr);
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
    EXPECT_EQ(last(QStringLiteral("composer"))->opening.text, QStringLiteral("@bob "));
    EXPECT_TRUE(last(QStringLiteral("composer"))->opening.inReply);
    EXPECT_EQ(last(QStringLiteral("composer"))->opening.replyId, QString::number(plain));

    page->repostTweet();
    // A retweet quotes the author and text with an "RT @bob: " prefix and a trailing space, and is
    // not marked as a reply.
    EXPECT_EQ(last(QStringLiteral("composer"))->opening.text, QStringLiteral("RT @bob: no names here "));
    EXPECT_FALSE(last(QStringLiteral("composer"))->opening.inReply);

    const auto named = sandbox.createStatus("bob", "@a hi @b @a");
    page = open(QStringLiteral("mention"), statusRecord(named));
    // Clearing the record list ensures any composer found next came from the sheet, not from the
    // earlier reply.
    opened.clear();
    page->replyTweet();
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1);
    EXPECT_EQ(ActionSheet::visibleSheets().first().title, QStringLiteral("Reply"));
    EXPECT_EQ(ActionSheet::visibleSheets().first().buttons,
        (QStringList{QStringLiteral("Reply to this user"), QStringLiteral("Reply to all"), QStringLiteral("Cancel")}));
    // Button 1, "Reply to all", lists the author and then every mention in text order, repeats
    // included, so "@a" appears twice.
    page->replySheet()->dismissWithClickedButtonIndex(1);
    ASSERT_NE(last(QStringLiteral("composer")), nullptr);
    EXPECT_EQ(last(QStringLiteral("composer"))->opening.text, QStringLiteral("@bob @a @b @a "));

    page->replyTweet();
    page->replySheet()->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(last(QStringLiteral("composer"))->opening.text, QStringLiteral("@bob "));
    opened.clear();
    page->replyTweet();
    // Button 2 cancels, and the list is still empty afterwards, proving nothing was opened.
    page->replySheet()->dismissWithClickedButtonIndex(2);
    EXPECT_TRUE(opened.isEmpty());

    // A friend's page answers and retweets the friend's latest status.
    const QVariantMap friendRecord{{QStringLiteral("id"), qint64(77)},
        {QStringLiteral("screen_name"), QStringLiteral("bob")},
        {QStringLiteral("status"),
            QVariantMap{{QStringLiteral("id"), qint64(plain)}, {QStringLiteral("text"), QStringLiteral("latest")}}}};
    // A "friends" record carries the friend's latest status under "status". Replying targets that
    // status's id, and retweeting quotes its text rather than anything from the user record.
    page = open(QStringLiteral("friends"), friendRecord);
    page->replyTweet();
    EXPECT_EQ(last(QStringLiteral("composer"))->opening.replyId, QString::number(plain));
    page->repostTweet();
    EXPECT_EQ(last(QStringLiteral("composer"))->opening.text, QStringLiteral("RT @bob: latest "));
}

TEST_F(TweetPageTest, DirectMessageNeedsBothToFollow)
{
    const auto fromCarol = sandbox.createStatus("carol", "one way");
    // The seeded sandbox is expected to make bob mutual with alice while carol is not, so carol's
    // status ends with the alert and no composer.
    DetailViewController *page = open(QStringLiteral("home"), statusRecord(fromCarol));
    page->directMessage();
    // The loading view shows while the friendship question is pending and hides once the answer
    // arrives.
    EXPECT_TRUE(page->loadingView()->isVisible());
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(page->loadingView()->isVisible());
    EXPECT_EQ(last(QStringLiteral("messageComposer")), nullptr);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("You can't send a direct message."));
    EXPECT_EQ(
        alerts().first().message, QStringLiteral("To send direct message, both users have to follow each other."));
    // Clearing the alerts lets the next checks see only newly raised ones.
    AlertView::dismissAll();

    const auto fromBob = sandbox.createStatus("bob", "both ways");
    page = open(QStringLiteral("home"), statusRecord(fromBob));
    page->directMessage();
    ASSERT_TRUE(idle(page));
    EXPECT_TRUE(alerts().isEmpty());
    ASSERT_NE(last(QStringLiteral("messageComposer")), nullptr);
    EXPECT_EQ(last(QStringLiteral("messageComposer"))->text, QStringLiteral("bob"));

    // A name that must be encoded reaches the service as one value.
    sandbox.createUser("amp&er");
    sandbox.follow("alice", "amp&er");
    sandbox.follow("amp&er", "alice");
    page = open(QStringLiteral("home"), statusRecord(sandbox.createStatus("amp&er", "odd name")));
    page->directMessage();
    ASSERT_TRUE(idle(page));
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(last(QStringLiteral("messageComposer"))->text, QStringLiteral("amp&er"));

    // answerFrom accepts only a complete friends element holding true. A false value, an unclosed
    // element or bare text all give false.
    EXPECT_TRUE(FriendshipTest::answerFrom("<?xml version=\"1.0\"?>\n<friends>true</friends>\n"));
    EXPECT_FALSE(FriendshipTest::answerFrom("<friends>false</friends>"));
    EXPECT_FALSE(FriendshipTest::answerFrom("<friends>true"));
    EXPECT_FALSE(FriendshipTest::answerFrom("true"));
}

TEST_F(TweetPageTest, FavouriteTwiceUndoesTheFirst)
{
    const auto id = sandbox.createStatus("bob", "star me");
    DetailViewController *page = open(QStringLiteral("home"), statusRecord(id));
    const std::int64_t alice = sandbox.userId("alice");
    // Each markFavorite call toggles the state. The star changes at once, before the request
    // settles, and the store and the record's favorited flag are checked after the page goes idle.
    page->markFavorite();
    EXPECT_TRUE(page->star()->isVisible());
    ASSERT_TRUE(idle(page));
    EXPECT_TRUE(sandbox.store().isFavorite(alice, id));
    EXPECT_TRUE(page->selectedDic().value(QStringLiteral("favorited")).toBool());

    page->markFavorite();
    EXPECT_FALSE(page->star()->isVisible());
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(sandbox.store().isFavorite(alice, id));
    EXPECT_TRUE(alerts().isEmpty());

    // A failed request says so and the star goes back.
    sandbox.armFault({FaultControl::Kind::Status, 500, 0, 0, 1, "/1/favorites/"});
    page->markFavorite();
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(page->star()->isVisible());
    EXPECT_FALSE(page->selectedDic().value(QStringLiteral("favorited")).toBool());
    EXPECT_FALSE(sandbox.store().isFavorite(alice, id));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Request Failed"));
    EXPECT_EQ(alerts().first().message, QStringLiteral("Twitter Server made no response."));
    EXPECT_FALSE(page->loadingView()->isVisible());
}

TEST_F(TweetPageTest, DeleteDimsThePageAndTheEntryLeavesHome)
{
    // The kept status is given an earlier time than the one to be deleted. The home timeline must
    // hold both before the page opens.
    const auto keep = sandbox.createStatus("bob", "stays", 1267401500);
    const auto own = sandbox.createStatus("alice", "regret this", 1267401600);
    Account account;
    auto home = std::make_unique<HomeViewController>();
    home->setTwitterController(&account);
    home->resize(320, 480);
    home->show();
    home->prepare();
    ASSERT_TRUE(waitFor([&] { return home->receivedStatuses().size() == 2 && !home->loading(); }));

    DetailViewController *page = open(QStringLiteral("home"), statusRecord(own));
    ASSERT_TRUE(page->deleteButton()->isVisible());
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    // The page reports deleting as soon as the button is clicked. Once idle, the status is gone
    // from the store, the view fades to 0.2 opacity, the page stays on top, and the home timeline
    // drops to one entry.
    EXPECT_TRUE(page->deleting());
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(sandbox.store().statusById(own).has_value());
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(page->webView()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(waitFor([effect] { return qAbs(effect->opacity() - 0.2) < 0.01; }));
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(home->receivedStatuses().size(), 1);

    // The next start reads the cache without it.
    home.reset();
    const auto cached = TimelineCache(AppPaths::documentPath(QStringLiteral("home.db"))).load();
    ASSERT_TRUE(cached.has_value());
    ASSERT_EQ(cached->size(), 1);
    EXPECT_EQ(RecordValue::int64(cached->first().toMap().value(QStringLiteral("id"))), keep);

    // A delete the service refuses leaves the page as it is.
    const auto another = sandbox.createStatus("alice", "keep this one");
    page = open(QStringLiteral("home"), statusRecord(another));
    // Arms a 503-status fault for the destroy path. No opacity effect is installed, the status
    // stays in the store, and a single alert reports the failure.
    sandbox.armFault({FaultControl::Kind::Status, 503, 0, 0, 1, "/1/statuses/destroy/"});
    page->deleteTweet();
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(page->webView()->graphicsEffect(), nullptr);
    EXPECT_TRUE(sandbox.store().statusById(another).has_value());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Request Failed"));
}

TEST_F(TweetPageTest, ShowTheAuthorOpensTheProfileWithThePagesRecord)
{
    const auto id = sandbox.createStatus("bob", "who am I");
    DetailViewController *page = open(QStringLiteral("mention"), statusRecord(id));
    // Clicking the face opens the profile tagged with the page's selection, "mention", and
    // carrying the page's own status record, checked by id.
    QTest::mouseClick(page->faceImage(), Qt::LeftButton);
    ASSERT_NE(last(QStringLiteral("profile")), nullptr);
    EXPECT_EQ(last(QStringLiteral("profile"))->text, QStringLiteral("mention"));
    EXPECT_EQ(RecordValue::int64(last(QStringLiteral("profile"))->record.value(QStringLiteral("id"))), id);
}

TEST_F(TweetPageTest, AFailedFetchSaysSoAndDropsIt)
{
    const auto id = sandbox.createStatus("bob", "see @nobody");
    DetailViewController *page = open(QStringLiteral("home"), statusRecord(id));
    // No user "nobody" exists, so the fetch fails. The page must not be showing user info, no
    // profile is recorded, one alert appears, and both the loading view and the network indicator
    // end up hidden.
    page->routeLink(QStringLiteral("quillpost://@nobody"));
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(page->showingUserInfo());
    EXPECT_EQ(last(QStringLiteral("profile")), nullptr);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Request Failed"));
    EXPECT_FALSE(page->loadingView()->isVisible());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

TEST(ItemsInCollection, IgnoresCaseAndDiacritics)
{
    const QStringList names{QStringLiteral("@Émile"), QStringLiteral("@emily"), QStringLiteral("@bob")};
    // Matches by substring, ignoring case and diacritics, and keeps input order. "EMIL" therefore
    // picks "@Émile" and "@emily" but not "@bob", and a query with no match yields an empty list.
    EXPECT_EQ(DetailViewController::itemsInCollection(names, QStringLiteral("EMIL")),
        (QStringList{QStringLiteral("@Émile"), QStringLiteral("@emily")}));
    EXPECT_EQ(DetailViewController::itemsInCollection(names, QStringLiteral("x")), QStringList());
}

// A server that keeps its interface under another root (GNU social's "/api/")
// is asked the friendship question there too.
TEST(FriendshipTestAgainstAnotherRoot, AsksUnderTheServicesRoot)
{
    // Resets the home directory before starting this test's own server. The empty seed means the
    // only users and follows are the ones created here.
    TestEnvironment::resetHome();
    SandboxFixture::Options options = SandboxFixture::Options::with(SandboxFixture::Seed::Empty);
    options.flavour = ServiceFlavour::GnuSocial;
    SandboxFixture server(options);
    ASSERT_TRUE(server.isRunning()) << server.error();
    server.createUser("alice");
    server.createUser("bob");
    server.createUser("carol");
    server.follow("alice", "bob");
    server.follow("bob", "alice");
    server.follow("alice", "carol");
    // Makes this server's configuration current so later requests go to it. The apiRoot check
    // confirms the configuration uses the "api" root.
    AppConfig::setCurrent(server.appConfig());
    ASSERT_EQ(AppConfig::current().apiRoot, QStringLiteral("api"));

    const struct
    {
        QString other;
        bool mutual;
    } cases[] = {{QStringLiteral("bob"), true}, {QStringLiteral("carol"), false}};
    for (const auto &c : cases) {
        FriendshipTest question;
        QSignalSpy finished(&question, &FriendshipTest::finished);
        question.start(QStringLiteral("alice"), c.other);
        // Waits up to 10000 ms for finished. The first argument of its first emission is the
        // answer.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !finished.isEmpty(); }, 10000));
        EXPECT_EQ(finished.first().first().toBool(), c.mutual) << c.other.toStdString();
    }
}
