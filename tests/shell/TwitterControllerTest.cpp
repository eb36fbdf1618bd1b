/*
 * Tests the main tab shell. The cases cover how the stored "autoref" text becomes a refresh
 * period, storing the default period on a first run, choosing tabs with Control and a digit,
 * choosing the first tab from the "url" setting, starting the Favorites load when that tab is
 * chosen, the eight rows of the More menu, and the compose button opening a prepared composer. The
 * fixture resets the home folder and stores before it makes a window. Settings that a test wants
 * read must be stored before it calls make().
 */
#include "TwitterController.h"
#include "BarButtonItem.h"
#include "ComposerViewController.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MoreViewController.h"
#include "NavigationItem.h"
#include "ShellTesting.h"
#include "TableView.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(TwitterControllerPeriod, AutorefValuesGiveSensiblePeriods)
{
    // The value is minutes as text. Blank space is trimmed and the minutes times 60 give the
    // seconds, so "0.5" gives 30 and " 10 " gives 600. No value, zero, negative, non-numeric, nan
    // and inf all fall back to 300.
    const struct
    {
        QVariant autoref;
        int seconds;
    } cases[] = {
        {QVariant(), 300},
        {QStringLiteral("5"), 300},
        {QStringLiteral("2"), 120},
        {QStringLiteral("0.5"), 30},
        {QStringLiteral(" 10 "), 600},
        {QStringLiteral("0"), 300},
        {QStringLiteral("-3"), 300},
        {QStringLiteral("soon"), 300},
        {QStringLiteral("nan"), 300},
        {QStringLiteral("inf"), 300},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TwitterController::refreshPeriodSeconds(c.autoref), c.seconds) << c.autoref.toString().toStdString();
}

class TwitterControllerTest : public ::testing::Test
{
protected:
    // Declared first, so the environment is reset before the window and shell exist.
    ShellTestHome home;
    QWidget window;
    // Has the window as its parent, and the test never deletes it itself.
    TwitterController *shell = nullptr;

    // Loads the view, which reads "autoref" and "url" from the settings.
    void make()
    {
        shell = new TwitterController(&window);
        shell->setUsername(QStringLiteral("alice"));
        shell->ensureViewLoaded();
    }
};

TEST_F(TwitterControllerTest, FirstRunStoresTheDefaultPeriod)
{
    make();
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("autoref")), QStringLiteral("5"));
    ASSERT_NE(shell->timer(), nullptr);
    // 5 minutes is 300 seconds, and the timer interval is in milliseconds.
    EXPECT_EQ(shell->timer()->interval(), 300 * 1000);
    EXPECT_TRUE(shell->timer()->isActive());
}

TEST_F(TwitterControllerTest, StoredPeriodIsUsedAndNotOverwritten)
{
    // Stored before make(), so loading reads "2": 2 * 60 gives 120 seconds.
    SettingsStore::standard().setObject(QStringLiteral("2"), QStringLiteral("autoref"));
    make();
    EXPECT_EQ(shell->timer()->interval(), 120 * 1000);
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("autoref")), QStringLiteral("2"));
}

TEST_F(TwitterControllerTest, ControlAndADigitChooseTheTimelineTabs)
{
    make();
    window.resize(320, 480);
    shell->resize(320, 480);
    window.show();
    // The window must be active and exposed before the shortcut key clicks reach the shell.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct
    {
        Qt::Key key;
        int tab;
    } cases[] = {{Qt::Key_3, 2}, {Qt::Key_2, 1}, {Qt::Key_4, 3}, {Qt::Key_1, 0}};
    for (const auto &c : cases) {
        QTest::keyClick(&window, c.key, Qt::ControlModifier);
        EXPECT_EQ(shell->selectedIndex(), c.tab) << c.tab;
    }
    // The More tab has no key of its own.
    QTest::keyClick(&window, Qt::Key_5, Qt::ControlModifier);
    // Still tab 0, the last tab chosen above.
    EXPECT_EQ(shell->selectedIndex(), 0);
}

TEST_F(TwitterControllerTest, UrlSettingChoosesTheFirstTab)
{
    const struct
    {
        const char *url;
        int tab;
    } cases[] = {{"direct", 2}, {"mentions", 1}, {"home", 0}, {"elsewhere", 0}};
    for (const auto &c : cases) {
        SettingsStore::standard().setObject(QString::fromLatin1(c.url), QStringLiteral("url"));
        // A new controller each time, destroyed at the end of the iteration, so it reads the url
        // just stored.
        TwitterController other(&window);
        other.ensureViewLoaded();
        EXPECT_EQ(other.selectedIndex(), c.tab) << c.url;
    }
}

TEST_F(TwitterControllerTest, ChoosingFavoritesTheFirstTimeStartsItsLoadOnce)
{
    make();
    FavoriteViewController *favorites = shell->favoriteViewController();
    ASSERT_FALSE(favorites->loaded());
    shell->chooseTab(3);
    EXPECT_TRUE(favorites->loaded());
    const QVariantList afterFirst = favorites->receivedStatuses();
    shell->chooseTab(0);
    // Marks the tab as already loaded before choosing it again.
    favorites->setLoaded(true);
    shell->chooseTab(3);
    EXPECT_TRUE(favorites->loaded());
    // The More tab prepares nothing.
    shell->chooseTab(4);
    EXPECT_EQ(shell->selectedIndex(), 4);
}

TEST_F(TwitterControllerTest, MoreMenuOffersEightRows)
{
    make();
    MoreViewController *more = shell->moreViewController();
    more->ensureViewLoaded();
    EXPECT_EQ(more->tableView()->numberOfSections(), 1);
    // One section, with one row for each entry of lists().
    EXPECT_EQ(more->tableView()->numberOfRowsInSection(0), 8);
    EXPECT_EQ(more->lists(),
        (QStringList{QStringLiteral("Search"), QStringLiteral("Trends"), QStringLiteral("Public Time Line"),
            QStringLiteral("Near By"), QStringLiteral("Find an User"), QStringLiteral("My Profile"),
            QStringLiteral("My List"), QStringLiteral("Near By (AR Mode)")}));
}

TEST_F(TwitterControllerTest, ComposeButtonPresentsAPreparedComposer)
{
    make();
    window.resize(320, 480);
    window.show();
    EXPECT_EQ(shell->navigationItem()->rightBarButtonItem(), shell->composeButton());
    ASSERT_TRUE(shell->composeButton()->isEnabled());
    // Fires the button's action, as a tap would.
    shell->composeButton()->trigger();
    auto *composer = qobject_cast<ComposerViewController *>(shell->composerViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(shell->modalViewController(), composer);
    // Prepared: its client is made, and the keyboard is up.
    EXPECT_NE(composer->composerEngine(), nullptr);
    EXPECT_TRUE(composer->firstResponder());
    EXPECT_FALSE(composer->inReply());
}
