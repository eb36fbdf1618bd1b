// "Find an User" against the sandbox: the profile opens for people with and
// without tweets, an unknown name fades in the note, a failure alerts.

#include "PeopleTesting.h"

#include "ProfilePictureMaker.h"
#include "UserSearchViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class UserSearchTest : public PeopleTest
{
protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        sandbox.createStatus("bob", "bob was here");
        sandbox.store().setPicture(sandbox.userId("bob"), ProfilePictureMaker::png("bob"));
        search = new UserSearchViewController(root);
        search->hide();
        search->setMoreViewController(root);
        root->presentModalViewController(search, false);
        search->ready();
    }

    // Types the name and presses Return; waits for the answer.
    bool find(const QString &name)
    {
        search->searchUserText()->setText(name);
        QMetaObject::invokeMethod(search->searchUserText(), "returnPressed");
        TestEnvironment::processEventsFor(5);
        return TestEnvironment::waitUntil(
            [this] {
                return !search->userSearchEngine()
                    || (search->userSearchEngine()->numberOfConnections() == 0 && !search->isOverlayShown());
            },
            20000);
    }

    UserViewController *openedProfile() const
    {
        return qobject_cast<UserViewController *>(navigation->topViewController());
    }

    UserSearchViewController *search = nullptr;
};

TEST_F(UserSearchTest, FindsPeopleWithAndWithoutTweets)
{
    // carol has never posted.
    for (const QString name : {"bob", "carol"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(find(name));
        UserViewController *profile = openedProfile();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(root->modalViewController(), nullptr);
        EXPECT_EQ(search->userViewController(), profile);
        // No tag: the user is found as a status's author.
        EXPECT_EQ(profile->currentSelection(), "");
        EXPECT_EQ(profile->screenName(), name);
        EXPECT_EQ(profile->detailId()->text(), "@" + name);
        EXPECT_EQ(profile->profileImagesDic(), search->profileImagesDic());
        ASSERT_TRUE(settle(profile));
        EXPECT_NE(profile->label3()->text(), "Loading");
        EXPECT_EQ(profile->label3()->text(), name == "bob" ? "1" : "0");
        navigation->popToRootViewControllerAnimated(false);
        root->presentModalViewController(search, false);
        search->ready();
        EXPECT_EQ(search->searchUserText()->text(), "");
    }
    // bob's picture was read once and kept for the profile.
    EXPECT_EQ(search->profileImagesDic()->image("bob").size(), QSize(48, 48));
    EXPECT_LT(search->noUserFoundOpacity(), 0.01);
}

TEST_F(UserSearchTest, AnUnknownNameFadesInTheNoteAndAFailureAlerts)
{
    ASSERT_TRUE(find("nobody_here"));
    EXPECT_EQ(root->modalViewController(), search);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_DOUBLE_EQ(search->noUserFoundOpacity(), 1.0);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());

    failNext("/1/users/show", 503);
    ASSERT_TRUE(find("bob"));
    EXPECT_EQ(root->modalViewController(), search);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "Request Failed");
    // The note went with the new search.
    EXPECT_LT(search->noUserFoundOpacity(), 0.01);

    search->cancel();
    EXPECT_EQ(root->modalViewController(), nullptr);
}
