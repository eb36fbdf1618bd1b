// The profile screen against the sandbox: every way it is opened, the
// follow state, following, blocking and the list panel.

#include "PeopleTesting.h"

#include "BarButtonItem.h"
#include "ListChoicePanel.h"
#include "NavigationItem.h"
#include "PictureButton.h"
#include "ProfileImageCache.h"
#include "ProfilePictureMaker.h"
#include "RequestKeeper.h"
#include "ScreenRouter.h"
#include "TableView.h"
#include "TableViewCell.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Bob as a timeline entry carried him, with counts 70, 80 and 90 that differ from the sandbox's 1,
// 1 and 2, so a profile showing them took its counts from the entry and not from a lookup.
QVariantMap bobAsEmbedded()
{
    // What a timeline knew of bob when the entry was read: older counts.
    return {{"screen_name", "bob"}, {"name", "Bob Then"}, {"location", "Old Town"}, {"description", "old words"},
        {"friends_count", qint64(70)}, {"followers_count", qint64(80)}, {"statuses_count", qint64(90)}};
}

} // namespace

// Fixture on top of PeopleTest that gives bob service data unlike his embedded record: a different
// name and description, two statuses, one friend, one follower and a picture.
class ProfileScreenTest : public PeopleTest
{
protected:
    // The base SetUp must run first: it provides the sandbox and its users, and the dereference of
    // userByName below assumes bob already exists.
    void SetUp() override
    {
        PeopleTest::SetUp();
        // The row is copied, edited and written back with updateUser; "Bob Builder" and "Can we
        // fix it?" only ever come from the service, never from an embedded record.
        UserRow bob = *sandbox.store().userByName("bob");
        bob.name = "Bob Builder";
        bob.description = "Can we fix it?";
        sandbox.store().updateUser(bob);
        // Two statuses give bob's statuses count of 2, the last value of fromService.
        sandbox.createStatus("bob", "first");
        sandbox.createStatus("bob", "second");
        // bob follows carol (bob's friends count 1); alice follows bob (his followers count 1, and
        // the Following state when alice views him).
        sandbox.follow("bob", "carol");
        sandbox.follow("alice", "bob");
        // Without a stored picture the friends test below would never see "bob" land in the
        // picture cache.
        sandbox.store().setPicture(sandbox.userId("bob"), ProfilePictureMaker::png("bob"));
    }

    // Reads the three count labels in the order the cases list them: friends, followers, statuses,
    // matching an entry's 70, 80, 90.
    static QStringList counts(UserViewController *p)
    {
        return {p->label1()->text(), p->label2()->text(), p->label3()->text()};
    }
};

// Opens the profile once per kind of record that can lead to it and checks the names, counts,
// follow state and edit button each one shows.
TEST_F(ProfileScreenTest, EachTagFindsItsUserAndItsCounts)
{
    struct Case
    {
        const char *what;
        // The selection tag the profile is opened with; the status case uses an empty tag.
        QString tag;
        QVariantMap record;
        QString name;
        QString location;
        QString description;
        QStringList counts;
    };
    // bob's counts as the sandbox holds them after SetUp: friends 1 (carol), followers 1 (alice),
    // statuses 2.
    const QStringList fromService{"1", "1", "2"};
    const QStringList fromEntry{"70", "80", "90"};
    const QVariantMap alice{{"screen_name", "alice"}, {"name", "alice"}};
    // Only the status and message cases carry a full embedded user; search and friends records
    // name bob alone, and myProfile has no record, so those three rely on the lookup.
    const Case cases[] = {
        // A status: names at once from its author, counts from that author too.
        {"status", QString(), {{"text", "hi"}, {"user", bobAsEmbedded()}}, "Bob Then", "Old Town", "old words",
            fromEntry},
        // A message shows its sender, not its recipient.
        {"message", "message", {{"sender", bobAsEmbedded()}, {"recipient", alice}}, "Bob Then", "Old Town", "old words",
            fromEntry},
        // A search result names only the author; the rest comes from the service.
        {"search", "search", {{"from_user", "bob"}}, "bob", "Bristol", "Can we fix it?", fromService},
        // A user from a friends list: the fetched record, without location.
        {"friends", "friends", {{"screen_name", "bob"}}, "Bob Builder", "", "Can we fix it?", fromService},
        {"my profile", "myProfile", {}, "alice", "Oxford", "", {"1", "0", "0"}},
    };
    // Each case pushes a new profile and pops back to root at the end, so openProfile always
    // starts from the same stack.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UserViewController *profile = openProfile(c.tag, c.record);
        // myProfile shows alice, the sandbox's acting user; every other case shows bob.
        const QString expectedName = c.tag == "myProfile" ? QStringLiteral("alice") : QStringLiteral("bob");
        EXPECT_EQ(profile->screenName(), expectedName);
        EXPECT_EQ(profile->detailId()->text(), "@" + expectedName);
        EXPECT_EQ(profile->detailName()->text(), c.name);
        EXPECT_EQ(profile->userLocation()->text(), c.location);
        EXPECT_EQ(profile->userDesc()->text(), c.description);
        EXPECT_EQ(counts(profile), c.counts);
        // receivedInfo holds the user record the screen settled on, whichever source it came from.
        EXPECT_EQ(profile->receivedInfo().value("screen_name").toString(), expectedName);
        // alice follows bob; nobody follows themselves.
        EXPECT_EQ(profile->followStatePicture(),
            expectedName == "bob" ? UserViewController::kFollowingStatePicture
                                  : UserViewController::kNotFollowingStatePicture);
        // Only the own profile gets an edit button.
        EXPECT_EQ(profile->editButton() != nullptr, c.tag == "myProfile");
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(ProfileScreenTest, PlaceholdersShowUntilTheLookupAnswersAndStayWhenItFails)
{
    // Built by hand instead of with openProfile so that prepare can be called before the view
    // exists and the lookup can be made to fail before the push.
    auto *profile = new UserViewController;
    profile->setCurrentSelection("search");
    profile->setSelectedDic({{"from_user", "bob"}});
    profile->setProfileImagesDic(std::make_shared<ProfileImageCache>());
    // An early call before the view exists shows nothing and sends nothing.
    profile->prepare();
    // The early prepare made no engine, so no request went out.
    EXPECT_EQ(profile->userEngine(), nullptr);
    // Armed before the push, since the lookup goes out once the view is shown.
    failNext("/1/users/show", 503);
    navigation->pushViewController(profile, false);
    // Right after the push the counts, description and follow picture hold placeholders, while the
    // @name is already known from from_user.
    EXPECT_EQ(profile->label1()->text(), "Loading");
    EXPECT_EQ(profile->userDesc()->text(), "Loading....");
    EXPECT_EQ(profile->followStatePicture(), UserViewController::kLoadingStatePicture);
    EXPECT_EQ(profile->detailId()->text(), "@bob");
    // Waits until the profile's requests are over; here the single lookup ends with a 503.
    ASSERT_TRUE(settle(profile));
    EXPECT_TRUE(alertShown("Request Failed"));
    // A failed lookup leaves the placeholders as they were.
    EXPECT_EQ(profile->label3()->text(), "Loading");
    EXPECT_EQ(profile->userDesc()->text(), "Loading....");
    // The overlay and the network activity indicator are cleared on failure too.
    EXPECT_FALSE(profile->isOverlayShown());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

TEST_F(ProfileScreenTest, FriendsProfileStoresItsSmallPictureInTheSharedMap)
{
    // A shared cache handed in by the caller; the profile writes bob's small picture into it.
    const auto pictures = std::make_shared<ProfileImageCache>();
    UserViewController *profile = openProfile("friends", {{"screen_name", "bob"}}, pictures);
    // The picture arrives after the lookup, so the test polls instead of checking at once.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return pictures->contains("bob"); }));
    // Stored at 48 by 48, the small size the search test expects as well.
    EXPECT_EQ(pictures->image("bob").size(), QSize(48, 48));
    // Rounded: the corner pixel is transparent.
    EXPECT_EQ(qAlpha(pictures->image("bob").pixel(0, 0)), 0);
    // The profile also shows the picture itself.
    EXPECT_FALSE(profile->shownPicture().isNull());
}

TEST_F(ProfileScreenTest, FollowAndUnfollowReachTheServiceAndCloseTheScreen)
{
    // carol is not followed yet: the button follows.
    UserViewController *profile = openProfile("friends", {{"screen_name", "carol"}});
    // The button images show the not-following state.
    EXPECT_EQ(profile->followButtonView()->normalPicture(), "follow.png");
    EXPECT_EQ(profile->followButtonView()->highlightedPicture(), "follow_push.png");
    // The follow state changes at once, before any reply.
    profile->followButton();
    EXPECT_EQ(profile->followStatePicture(), UserViewController::kFollowingStatePicture);
    // Back to the opener at once, without waiting for the reply.
    EXPECT_EQ(navigation->topViewController(), root);
    // The screen goes; its follow still reaches the service.
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return sandbox.store().isFollowing(sandbox.userId("alice"), sandbox.userId("carol")); }));
    // The follow request lives on after its screen has been popped; the test waits for every kept
    // request to end so the next open sees the new relation.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return RequestKeeper::count() == 0; }));

    // Reopened, the lookup now reports that alice follows carol.
    profile = openProfile("friends", {{"screen_name", "carol"}});
    EXPECT_TRUE(profile->isFollowing());
    // The button images switch to their unfollow versions.
    EXPECT_EQ(profile->followButtonView()->normalPicture(), "Unfollow.png");
    EXPECT_EQ(profile->followButtonView()->highlightedPicture(), "Unfollow_push.png");
    profile->followButton();
    EXPECT_EQ(profile->followStatePicture(), UserViewController::kNotFollowingStatePicture);
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return !sandbox.store().isFollowing(sandbox.userId("alice"), sandbox.userId("carol")); }));
    // Neither request reached the failure alert.
    EXPECT_FALSE(alertShown("Request Failed"));
}

TEST_F(ProfileScreenTest, FollowBeforeTheLookupFollowsAndAFailedFollowIsReported)
{
    // A status profile knows its user at once; no lookup answer is needed.
    auto *profile = new UserViewController;
    // No selection tag is set, so the user is read from the record's "user" entry as for a status,
    // and follow works without waiting for the lookup.
    profile->setSelectedDic({{"user", QVariantMap{{"screen_name", "carol"}}}});
    profile->setProfileImagesDic(std::make_shared<ProfileImageCache>());
    navigation->pushViewController(profile, false);
    profile->followButton();
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return sandbox.store().isFollowing(sandbox.userId("alice"), sandbox.userId("carol")); }));

    // An unfollow the service refuses, after the screen has gone: the user
    // still hears of it.
    profile = openProfile(QString(), {{"user", QVariantMap{{"screen_name", "bob"}}}});
    // Makes the next request under this path fail, here the unfollow.
    failNext("/1/friendships/");
    profile->followButton();
    // The alert comes even though the screen may already be gone.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return alertShown("Request Failed"); }));
    // After the failure, no request is left and the activity indicator is off.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return RequestKeeper::count() == 0; }));
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

TEST_F(ProfileScreenTest, BlockAndUnblockThroughTheSheet)
{
    UserViewController *profile = openProfile("friends", {{"screen_name", "bob"}});
    profile->blockButton();
    ASSERT_TRUE(profile->blockSheet());
    // Index 0 is Block (shown as destructive), 1 is Unblock, 2 is Cancel.
    EXPECT_EQ(profile->blockSheet()->buttonTitles(), (QStringList{"Block", "Unblock", "Cancel"}));
    EXPECT_EQ(profile->blockSheet()->destructiveButtonIndex(), 0);
    profile->blockSheet()->dismissWithClickedButtonIndex(0);
    ASSERT_TRUE(settle(profile));
    EXPECT_TRUE(sandbox.store().isBlocking(sandbox.userId("alice"), sandbox.userId("bob")));
    // The block ended the following; the reply says so.
    EXPECT_EQ(profile->followStatePicture(), UserViewController::kNotFollowingStatePicture);
    // The overlay is down once the block's reply is handled.
    EXPECT_FALSE(profile->isOverlayShown());

    profile->blockButton();
    // Index 1 unblocks through the service.
    profile->blockSheet()->dismissWithClickedButtonIndex(1);
    ASSERT_TRUE(settle(profile));
    EXPECT_FALSE(sandbox.store().isBlocking(sandbox.userId("alice"), sandbox.userId("bob")));

    // Cancel sends nothing.
    profile->blockButton();
    profile->blockSheet()->dismissWithClickedButtonIndex(2);
    // Cancel opened no connection on the profile's engine.
    EXPECT_EQ(profile->userEngine()->numberOfConnections(), 0);
}

TEST_F(ProfileScreenTest, MyProfileRefusesFollowBlockAndListActions)
{
    // On the own profile, follow and block do nothing, and list only shows an alert.
    UserViewController *profile = openProfile("myProfile", {});
    profile->followButton();
    profile->blockButton();
    // No follow request, so the screen was not popped.
    EXPECT_EQ(navigation->topViewController(), profile);
    EXPECT_EQ(profile->blockSheet(), nullptr);
    EXPECT_EQ(profile->userEngine()->numberOfConnections(), 0);
    profile->list();
    EXPECT_EQ(profile->listSheet(), nullptr);
    // Exactly one alert: from list, not from follow or block.
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "It's your own list.");
    EXPECT_EQ(alerts().first().message, "Please use 'My List' feature.");
}

TEST_F(ProfileScreenTest, AddTheUserToAnOwnListAndSubscribeToOneOfTheirs)
{
    // The list ids are kept to check membership and subscription in the store later.
    const std::int64_t mine = sandbox.createList("alice", "Good Reads");
    const std::int64_t bobs = sandbox.createList("bob", "Builders");
    UserViewController *profile = openProfile("friends", {{"screen_name", "bob"}});

    profile->list();
    ASSERT_TRUE(profile->listSheet());
    EXPECT_EQ(
        profile->listSheet()->buttonTitles(), (QStringList{"Add to My List", "Subscribe List of the User", "Cancel"}));
    // "Add to My List" (index 0) puts the panel in add mode and shows a right bar button that
    // closes the panel, as the next test uses it.
    profile->listSheet()->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(profile->listMode(), "add");
    EXPECT_TRUE(profile->isListPanelOpen());
    EXPECT_NE(profile->navigationItem()->rightBarButtonItem(), nullptr);
    // The fetched lists land in receivedStatuses: alice owns one list here.
    ASSERT_TRUE(settle(profile));
    ASSERT_EQ(profile->receivedStatuses().size(), 1);
    TableView *table = profile->myTableView()->listTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    // A row shows the list as @owner/slug; "Good Reads" appears as good-reads.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "@alice/good-reads");
    // Choosing a row sends the add and removes the close button at once.
    profile->didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(profile->navigationItem()->rightBarButtonItem(), nullptr);
    ASSERT_TRUE(settle(profile));
    EXPECT_TRUE(sandbox.store().isListMember(mine, sandbox.userId("bob")));

    profile->list();
    // "Subscribe List of the User" (index 1) fetches bob's lists into the same table.
    profile->listSheet()->dismissWithClickedButtonIndex(1);
    EXPECT_EQ(profile->listMode(), "subscription");
    ASSERT_TRUE(settle(profile));
    ASSERT_EQ(profile->receivedStatuses().size(), 1);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "@bob/builders");
    profile->didSelectRowAtIndexPath(table, {0, 0});
    ASSERT_TRUE(settle(profile));
    EXPECT_TRUE(sandbox.store().isSubscribed(bobs, sandbox.userId("alice")));
    // cancelList closes the panel after the subscription went through.
    profile->cancelList();
    EXPECT_FALSE(profile->isListPanelOpen());
    EXPECT_FALSE(alertShown("Request Failed"));
}

TEST_F(ProfileScreenTest, AUserWithoutListsGetsTheNoListAlertAndCancelClosesThePanel)
{
    UserViewController *profile = openProfile("friends", {{"screen_name", "carol"}});
    profile->list();
    // carol owns no lists, so the subscription fetch returns none.
    profile->listSheet()->dismissWithClickedButtonIndex(1);
    ASSERT_TRUE(settle(profile));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "No List available.");
    EXPECT_EQ(alerts().first().message, "This User does not have any list.");
    // The alert leaves the panel open; its right bar button is the way out.
    EXPECT_TRUE(profile->isListPanelOpen());
    // Triggering the button hides the panel and its table and removes the button.
    profile->navigationItem()->rightBarButtonItem()->trigger();
    EXPECT_FALSE(profile->isListPanelOpen());
    EXPECT_FALSE(profile->myTableView()->isVisible());
    EXPECT_EQ(profile->navigationItem()->rightBarButtonItem(), nullptr);
}

TEST_F(ProfileScreenTest, ActionsOpenTheOtherScreensWithTheShownUser)
{
    // ScreenRouter is shared, so each hook is swapped for a recorder here and cleared at the end
    // of the test.
    ScreenRouter &router = ScreenRouter::shared();
    QStringList opened;
    // The mode number tells the timeline from the favourites: 0 for userTimeLine, 1 for
    // userFavorite, as the expected list shows.
    router.userTimeline = [&](ViewController *, const QString &name, int mode, const SharedPictureCache &) {
        opened << QStringLiteral("timeline %1 %2").arg(name).arg(mode);
    };
    router.friends
        = [&](ViewController *, const QString &name, const SharedPictureCache &) { opened << "friends " + name; };
    router.followers
        = [&](ViewController *, const QString &name, const SharedPictureCache &) { opened << "followers " + name; };
    router.largeProfilePicture = [&](ViewController *, const QString &name) { opened << "picture " + name; };
    // Opened from a message, so the user shown is the sender, bob.
    UserViewController *profile = openProfile("message", {{"sender", bobAsEmbedded()}});
    profile->userTimeLine();
    profile->userFavorite();
    profile->showFriends();
    // showFriends also stores the shown name under "friends" in the settings.
    EXPECT_EQ(SettingsStore::standard().stringForKey("friends"), "bob");
    profile->showFollowers();
    profile->magnifier();
    EXPECT_EQ(opened, (QStringList{"timeline bob 0", "timeline bob 1", "friends bob", "followers bob", "picture bob"}));
    // Clears the hooks so no later test calls lambdas that refer to this test's local list.
    router.userTimeline = nullptr;
    router.friends = nullptr;
    router.followers = nullptr;
    router.largeProfilePicture = nullptr;
}
