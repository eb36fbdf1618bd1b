// "My List" against the sandbox: the two sections, creating, deleting and
// unsubscribing, and the failure count.

#include "PeopleTesting.h"

#include "BarButtonItem.h"
#include "MyListViewController.h"
#include "NavigationItem.h"
#include "ScreenRouter.h"
#include "SubscriptionController.h"
#include "TableView.h"
#include "TableViewCell.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

class ListsScreenTest : public PeopleTest
{
protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        // Alice gets two lists, one of them private, and bob gets one that alice subscribes to, so
        // once loaded alice's section has two list rows and her subscriptions section has one.
        goodReads = sandbox.createList("alice", "Good Reads");
        work = sandbox.createList("alice", "work", "private");
        builders = sandbox.createList("bob", "builders");
        sandbox.store().subscribe(builders, sandbox.userId("alice"));
    }

    // With wait false the test sees the screen before any reply arrives; otherwise it first waits
    // for both clients to go idle.
    MyListViewController *openLists(bool wait = true)
    {
        auto *lists = new MyListViewController;
        navigation->pushViewController(lists, false);
        if (wait) {
            EXPECT_TRUE(settle(lists));
        }
        return lists;
    }

    // Runs events briefly, then polls for up to 20000 until mvcEngine exists and neither it nor
    // svcEngine has an open connection; a true result means both sections' requests have finished.
    static bool settle(MyListViewController *lists)
    {
        TestEnvironment::processEventsFor(5);
        return TestEnvironment::waitUntil(
            [lists] {
                return lists->mvcEngine() && lists->mvcEngine()->numberOfConnections() == 0
                    && lists->svcEngine()->numberOfConnections() == 0;
            },
            20000);
    }

    // The texts of a section's rows, its title first.
    static QStringList rows(MyListViewController *lists, int section)
    {
        QStringList out;
        TableView *table = lists->tableView();
        // Row 0 of each section is its title row, so a section without lists yields a one-element
        // list.
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row)
            out << lists->cellForRowAtIndexPath(table, {section, row})->textLabel()->text();
        return out;
    }

    // The add button stays disabled while the new-list panel is open and is enabled again once
    // saveList closes the panel. Segment 0 gives a public list and 1 a private one, as the mode
    // checks below show. The description is always "about " plus the name.
    void createList(MyListViewController *lists, const QString &name, int segment)
    {
        lists->addButton()->trigger();
        EXPECT_TRUE(lists->isNewListPanelOpen());
        EXPECT_FALSE(lists->addButton()->isEnabled());
        lists->listNameField()->setText(name);
        lists->listDescField()->setText("about " + name);
        lists->setSegmentIndex(segment);
        lists->saveList();
        EXPECT_FALSE(lists->isNewListPanelOpen());
        EXPECT_TRUE(lists->addButton()->isEnabled());
    }

    // Sandbox ids of the lists made in SetUp, used to look them up in the store after the screen
    // changes them.
    std::int64_t goodReads = 0;
    std::int64_t work = 0;
    std::int64_t builders = 0;
};

TEST_F(ListsScreenTest, BothSectionsLoadWithTheirTitlesAndLoadingRowsBefore)
{
    MyListViewController *lists = openLists(false);
    EXPECT_EQ(rows(lists, 0), (QStringList{"My List", "Loading now..."}));
    EXPECT_EQ(rows(lists, 1), (QStringList{"My Subscriptions", "Loading now..."}));
    // The loading rows cannot be deleted or chosen.
    EXPECT_FALSE(lists->canEditRowAtIndexPath(lists->tableView(), {0, 1}));
    // Deleting a loading row is ignored: the right bar button is still the add button and no edit
    // state is entered.
    lists->deleteRow({0, 1});
    EXPECT_EQ(lists->navigationItem()->rightBarButtonItem(), lists->addButton());

    ASSERT_TRUE(settle(lists));
    EXPECT_TRUE(lists->listLoaded());
    EXPECT_TRUE(lists->subscriptionController()->listLoaded());
    EXPECT_EQ(rows(lists, 0), (QStringList{"My List", "@alice/good-reads", "@alice/work"}));
    EXPECT_EQ(rows(lists, 1), (QStringList{"My Subscriptions", "@bob/builders"}));
    // The title row of the subscriptions section can't be edited, while the subscribed list under
    // it can.
    EXPECT_FALSE(lists->canEditRowAtIndexPath(lists->tableView(), {1, 0}));
    EXPECT_TRUE(lists->canEditRowAtIndexPath(lists->tableView(), {1, 1}));
}

TEST_F(ListsScreenTest, AnAccountWithoutListsShowsOnlyTheTitles)
{
    // Switches the signed-in account to carol, who has no lists, by overwriting the "id" setting
    // and her token before the screen opens.
    SettingsStore::standard().setObject(QStringLiteral("carol"), QStringLiteral("id"));
    CredentialStore::shared().setTokenData(
        QStringLiteral("carol"), QString::fromStdString(sandbox.accessTokenData("carol")));
    MyListViewController *lists = openLists();
    EXPECT_EQ(rows(lists, 0), QStringList{"My List"});
    EXPECT_EQ(rows(lists, 1), QStringList{"My Subscriptions"});
}

TEST_F(ListsScreenTest, CreatesPublicAndPrivateListsAndShowsThem)
{
    MyListViewController *lists = openLists();
    // Settling between the two creations makes the second start only after the first's reply and
    // the reload that follows it.
    createList(lists, "Open Club", 0);
    ASSERT_TRUE(settle(lists));
    createList(lists, "Secret Club", 1);
    ASSERT_TRUE(settle(lists));
    // The slug is looked up as the lower-cased, hyphenated name: "Open Club" is found as
    // "open-club".
    const auto club = sandbox.store().listBySlug(sandbox.userId("alice"), "open-club");
    const auto secret = sandbox.store().listBySlug(sandbox.userId("alice"), "secret-club");
    ASSERT_TRUE(club && secret);
    EXPECT_EQ(club->mode, "public");
    EXPECT_EQ(club->description, "about Open Club");
    EXPECT_EQ(secret->mode, "private");
    // New lists come after the existing ones, in the order they were created.
    EXPECT_EQ(rows(lists, 0),
        (QStringList{"My List", "@alice/good-reads", "@alice/work", "@alice/open-club", "@alice/secret-club"}));
    // The fields keep their text for the next use.
    EXPECT_EQ(lists->listNameField()->text(), "Secret Club");
}

TEST_F(ListsScreenTest, DeleteAndUnsubscribeAtOnceAndListsCreatedAfterwardsStillShow)
{
    MyListViewController *lists = openLists();
    // Swiping a row (here the Delete key on the chosen row).
    lists->tableView()->selectRowAtIndexPath(
        MyListViewController::rowOfList(0, 0), false, TableViewScrollPosition::None);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(lists->tableView(), &del);
    EXPECT_EQ(rows(lists, 0), (QStringList{"My List", "@alice/work"}));
    // Unsubscribing goes through the same edit commit as a table swipe; both clients report an
    // operation in progress until their replies arrive.
    lists->commitEditingStyle(lists->tableView(), EditingStyle::Delete, MyListViewController::rowOfList(1, 0));
    EXPECT_EQ(rows(lists, 1), QStringList{"My Subscriptions"});
    EXPECT_TRUE(lists->deleteing());
    EXPECT_TRUE(lists->subscriptionController()->deleting());
    ASSERT_TRUE(settle(lists));
    EXPECT_FALSE(sandbox.store().listById(goodReads).has_value());
    EXPECT_FALSE(sandbox.store().isSubscribed(builders, sandbox.userId("alice")));
    // The deletion's own reply did not bring the row back.
    EXPECT_EQ(rows(lists, 0), (QStringList{"My List", "@alice/work"}));

    // A list created after the deletions still shows, so the deletion state does not hide later
    // rows.
    createList(lists, "Later", 0);
    ASSERT_TRUE(settle(lists));
    EXPECT_EQ(rows(lists, 0), (QStringList{"My List", "@alice/work", "@alice/later"}));
    // The TLS sandbox gives no secure-connection alert through the whole sequence.
    EXPECT_FALSE(alertShown("Secure Connection Request Failed"));
}

TEST_F(ListsScreenTest, EverySecondConsecutiveFailureOfAClientIsReported)
{
    // Both first reads fail: each client's first failure is silent.
    failNext("/1/alice/lists", 500, 2);
    MyListViewController *lists = openLists();
    EXPECT_TRUE(alerts().isEmpty());
    // failed() counts the consecutive failures of each client on its own, so each client is at 1
    // here.
    EXPECT_EQ(lists->failed(), 1);
    EXPECT_EQ(lists->subscriptionController()->failed(), 1);
    EXPECT_EQ(rows(lists, 0), (QStringList{"My List", "Loading now..."}));

    // The second failure of the own-lists client alerts and starts over.
    failNext("/1/user/lists", 500, 1);
    // The own-lists client now fails for the second time in a row, so it alerts and its count goes
    // back to 0.
    createList(lists, "Doomed", 0);
    ASSERT_TRUE(settle(lists));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "Secure Connection Request Failed");
    EXPECT_EQ(alerts().first().message, "Twitter Server made no response.");
    EXPECT_EQ(lists->failed(), 0);
    AlertView::dismissAll();

    // The own lists are read again after each creation, failed or not; that
    // read succeeds and resets the count, so the next failure is silent.
    EXPECT_EQ(rows(lists, 0), (QStringList{"My List", "@alice/good-reads", "@alice/work"}));
    failNext("/1/user/lists", 500, 1);
    // After the successful reread the count is 0, so this single failure only takes it to 1, with
    // no alert.
    createList(lists, "Doomed", 0);
    ASSERT_TRUE(settle(lists));
    EXPECT_TRUE(alerts().isEmpty());
    // Two failures in a row, nothing between: the second alerts.
    failNext("/1/user/lists", 500, 1);
    failNext("/1/alice/lists", 500, 1);
    // The creation and the reread that follows both fail, which takes the count from 0 to 2 and
    // gives one alert.
    createList(lists, "Doomed", 0);
    ASSERT_TRUE(settle(lists));
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(lists->failed(), 0);
}

TEST_F(ListsScreenTest, ChoosingAListOpensItsTweetsWithItsOwner)
{
    QList<QVariantMap> opened;
    // The router hook is replaced so that choosing a row records the list instead of pushing a
    // timeline; it is cleared again before any assertion can end the test.
    ScreenRouter::shared().listTimeline
        = [&](ViewController *, const QVariantMap &list, const SharedPictureCache &) { opened << list; };
    MyListViewController *lists = openLists();
    lists->didSelectRowAtIndexPath(lists->tableView(), MyListViewController::rowOfList(1, 0));
    // The title row does nothing.
    lists->didSelectRowAtIndexPath(lists->tableView(), {0, 0});
    ScreenRouter::shared().listTimeline = nullptr;
    ASSERT_EQ(opened.size(), 1);
    // The chosen row passes the list's sandbox id and its owner's screen name, bob, to the
    // timeline.
    EXPECT_EQ(opened.first().value("id").toLongLong(), builders);
    EXPECT_EQ(opened.first().value("user").toMap().value("screen_name").toString(), "bob");
}
