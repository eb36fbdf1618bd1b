/*
 * Tests the tab bar controller with three recording screens. It covers selection set in code
 * versus selection chosen by a click or a Ctrl+digit shortcut, and which of those reach the
 * delegate and the didSelect signal. It also checks the order of lifecycle hooks each screen logs,
 * badge drawing on the bar, and how the selection follows its screen when the list of screens
 * changes or a screen is destroyed. The fixture builds and installs the screens and the delegate,
 * shows the window, then empties the log, so each test sees only the hooks its own actions cause.
 */
#include "UiTesting.h"

#include "TabBar.h"
#include "TabBarController.h"
#include "TabBarItem.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Keeps every view controller passed to the delegate, in call order, so a test can check both how
// many notifications arrived and which screens they named.
class RecordingDelegate : public TabBarControllerDelegate
{
public:
    QList<ViewController *> chosen;
    void tabBarControllerDidSelectViewController(TabBarController *, ViewController *selected) override
    {
        chosen << selected;
    }
};

class TabBarTest : public UiTest
{
protected:
    // The base SetUp runs first, so animations are off before any screen appears. Clearing the log
    // after showWindow drops the first appearance of "home", which every test would otherwise have
    // to expect.
    void SetUp() override
    {
        UiTest::SetUp();
        for (const char *name : {"home", "mentions", "messages"})
            tabs.append(new RecordingViewController(QString::fromLatin1(name), &log));
        controller.setViewControllers({tabs[0], tabs[1], tabs[2]});
        controller.setDelegate(&delegate);
        showWindow(&controller);
        log.clear();
    }

    // Declared before the screens and the controller, so it is destroyed after them; each screen
    // keeps a pointer to it and writes into it.
    QStringList log;
    // Raw pointers only: dropping this list deletes no screen.
    QList<RecordingViewController *> tabs;
    TabBarController controller;
    RecordingDelegate delegate;
};

TEST_F(TabBarTest, SelectionInCodeSwitchesWithoutTellingTheDelegate)
{
    EXPECT_EQ(controller.selectedIndex(), 0);
    // Counts didSelect emissions; a selection made in code must emit none.
    QSignalSpy selected(&controller, &TabBarController::didSelect);
    controller.setSelectedIndex(1);
    EXPECT_EQ(controller.selectedViewController(), tabs[1]);
    EXPECT_TRUE(delegate.chosen.isEmpty());
    EXPECT_EQ(selected.count(), 0);
    // Switching tabs is not animated: a timeline clears its badge on it.
    EXPECT_EQ(log,
        (QStringList{"home:willDisappear", "mentions:didLoad", "mentions:willAppear", "home:didDisappear",
            "mentions:didAppear"}));
    // Only the selected screen is shown; the one it replaced is hidden.
    EXPECT_TRUE(tabs[1]->isVisible());
    EXPECT_FALSE(tabs[0]->isVisible());
    EXPECT_EQ(controller.tabBar()->currentIndex(), 1);
}

TEST_F(TabBarTest, UserChoiceTellsTheDelegateEveryTime)
{
    QSignalSpy selected(&controller, &TabBarController::didSelect);
    TabBar *bar = controller.tabBar();
    // Clicks the centre of the third tab's rectangle, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(controller.selectedIndex(), 2);
    EXPECT_EQ(delegate.chosen, QList<ViewController *>{tabs[2]});
    ASSERT_EQ(selected.count(), 1);
    // First argument of the first emission, which is the chosen index.
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);

    // Choosing the tab that is already selected is still a choice.
    log.clear();
    // A second click on the selected tab reaches the delegate again. It logs no hooks, because no
    // screen appears or disappears.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(delegate.chosen.size(), 2);
    EXPECT_TRUE(log.isEmpty());
}

// The shortcut must work while a child of the current screen holds focus, not only the bar or the
// controller.
TEST_F(TabBarTest, ControlDigitChoosesATab)
{
    auto *field = new QLineEdit(tabs[0]);
    field->show();
    field->setFocus();
    // Confirms focus really sits in the line edit, so the key goes to a child widget.
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(controller.selectedIndex(), 2);
    EXPECT_EQ(delegate.chosen, QList<ViewController *>{tabs[2]});

    // A digit beyond the tabs does nothing; disabled shortcuts do nothing.
    tabs[2]->setFocus();
    // Ctrl+4 with three tabs points past the last one, so the selection stays at index 2.
    QTest::keyClick(tabs[2], Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(controller.selectedIndex(), 2);
    // With shortcuts off, Ctrl+1 would otherwise move the selection to index 0.
    controller.setShortcutsEnabled(false);
    QTest::keyClick(tabs[2], Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(controller.selectedIndex(), 2);
}

TEST_F(TabBarTest, TitlesAndBadgesShowOnTheBar)
{
    tabs[0]->setTitle(QStringLiteral("Home"));
    // A screen's title becomes its tab bar item's title.
    EXPECT_EQ(tabs[0]->tabBarItem()->title(), "Home");

    TabBar *bar = controller.tabBar();
    // No badge value has been set yet, so no badge area exists.
    EXPECT_TRUE(bar->badgeRect(0).isEmpty());
    tabs[0]->tabBarItem()->setBadgeValue(QStringLiteral("200+"));
    const QRect badge = bar->badgeRect(0);
    ASSERT_FALSE(badge.isEmpty());
    // The badge lies wholly inside its own tab.
    EXPECT_TRUE(bar->tabRect(0).contains(badge));

    // The badge is painted red, with its text in white.
    const QImage image = bar->grab().toImage();
    // Samples a pixel 3 pixels inside the badge's left edge, on its vertical centre line, and
    // requires a strongly red, weakly green colour.
    const QColor edge = image.pixelColor(badge.left() + 3, badge.center().y());
    EXPECT_GT(edge.red(), 150);
    EXPECT_LT(edge.green(), 90);

    // An empty text means no badge.
    tabs[0]->tabBarItem()->setBadgeValue(QString());
    // Clearing the value removes the badge area again.
    EXPECT_TRUE(bar->badgeRect(0).isEmpty());
}

TEST_F(TabBarTest, ReplacingTheScreensKeepsTheSelectedOne)
{
    controller.setSelectedIndex(2);
    auto *more = new RecordingViewController(QStringLiteral("more"), &log);
    // The selected screen, tabs[2], is now first in the new list, so the index follows it from 2
    // to 0 while the selected screen stays the same.
    controller.setViewControllers({tabs[2], more});
    EXPECT_EQ(controller.selectedIndex(), 0);
    EXPECT_EQ(controller.selectedViewController(), tabs[2]);
    EXPECT_EQ(controller.tabBar()->count(), 2);
    // The screens that left had no parent: they belonged to the tabs.
    QPointer<RecordingViewController> gone = tabs[0];
    // Runs pending deleteLater calls; a null pointer afterwards shows the dropped screen was
    // scheduled for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(TabBarTest, DestroyedScreenLeavesTheTabs)
{
    controller.setSelectedIndex(1);
    // Deleting the screen before the selected one shifts tabs[1] from index 1 to 0; the list and
    // the bar each shrink to two. tabs[0] is left dangling and is not used again.
    delete tabs[0];
    EXPECT_EQ(controller.viewControllers().size(), 2);
    EXPECT_EQ(controller.selectedViewController(), tabs[1]);
    EXPECT_EQ(controller.selectedIndex(), 0);
    EXPECT_EQ(controller.tabBar()->count(), 2);
}

} // namespace
