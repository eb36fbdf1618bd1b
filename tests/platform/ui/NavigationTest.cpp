/*
 * Tests NavigationController's stack. This covers hook order on push, pop, pop to root and
 * setViewControllers, and the navigation bar's title, back button and side buttons. It also covers
 * Escape popping, loading views only when needed, and what happens to pushed screens: parentless
 * ones are deleted after leaving, parented ones go back to their parent. Other tests cover
 * container lookup through a TabBarController and animated transitions, including interrupted ones
 * and ones whose controller is destroyed. PushingRoot pushes a screen from inside viewDidLoad, to
 * check that such a root never appears.
 */
#include "UiTesting.h"

#include "BarButtonItem.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "TabBarController.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// A root screen that pushes another while its view loads, as the account
// list does when it opens the first account at start-up.
class PushingRoot : public RecordingViewController
{
public:
    using RecordingViewController::RecordingViewController;
    // Must be set before the navigation controller loads this screen's view.
    ViewController *next = nullptr;

    void viewDidLoad() override
    {
        RecordingViewController::viewDidLoad();
        // The push happens during loading, before this screen has appeared.
        navigationController()->pushViewController(next, false);
    }
};

class NavigationTest : public UiTest
{
protected:
    QStringList log;
};

TEST_F(NavigationTest, PushAndPopSendTheHooksInOrder)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    EXPECT_EQ(log, (QStringList{"root:didLoad", "root:willAppear", "root:didAppear"}));

    log.clear();
    QPointer<RecordingViewController> second = new RecordingViewController(QStringLiteral("second"), &log);
    nav.pushViewController(second, true);
    // The new screen loads before any hook. The disappear and appear hooks of the two screens then
    // interleave: will before will, did before did.
    EXPECT_EQ(log,
        (QStringList{"second:didLoad", "root:willDisappear:a", "second:willAppear:a", "root:didDisappear:a",
            "second:didAppear:a"}));
    EXPECT_EQ(nav.topViewController(), second.data());
    EXPECT_EQ(second->navigationController(), &nav);
    EXPECT_EQ(second->parentViewController(), &nav);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(root->isVisible());

    log.clear();
    EXPECT_EQ(nav.popViewControllerAnimated(false), second.data());
    EXPECT_EQ(log, (QStringList{"second:willDisappear", "root:willAppear", "second:didDisappear", "root:didAppear"}));
    EXPECT_EQ(nav.viewControllers(), QList<ViewController *>{root});
    EXPECT_TRUE(root->isVisible());

    // The root cannot be popped.
    log.clear();
    // Popping a one-screen stack returns nullptr and sends no hooks.
    EXPECT_EQ(nav.popViewControllerAnimated(false), nullptr);
    EXPECT_TRUE(log.isEmpty());

    // A screen pushed without a parent belonged to the stack and is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(NavigationTest, BarShowsTitleAndBackButtonOfThePreviousScreen)
{
    auto *root = new RecordingViewController(QStringLiteral("Accounts"), &log);
    NavigationController nav(root);
    // The controller's BarStyle is passed on as the bar's own BarStyle.
    nav.setBarStyle(NavigationController::BarStyle::Black);
    showWindow(&nav);
    NavigationBar *bar = nav.navigationBar();
    EXPECT_EQ(bar->barStyle(), NavigationBar::BarStyle::Black);
    EXPECT_EQ(bar->titleText(), "Accounts");
    EXPECT_FALSE(bar->isBackButtonShown());

    auto *shell = new RecordingViewController(QStringLiteral("alice"), &log);
    nav.pushViewController(shell, false);
    EXPECT_EQ(bar->titleText(), "alice");
    EXPECT_TRUE(bar->isBackButtonShown());
    // The back button shows the title of the screen below the top.
    EXPECT_EQ(bar->backButtonText(), "Accounts");

    // Titles set later reach the bar, for the top and for the back button.
    shell->setTitle(QStringLiteral("bob"));
    root->setTitle(QStringLiteral("Everyone"));
    EXPECT_EQ(bar->titleText(), "bob");
    // Both changes reach the bar at once: the top title and the back button text taken from the
    // root.
    EXPECT_EQ(bar->backButtonText(), "Everyone");

    // Without a title below, the back button says "Back".
    auto *untitled = new RecordingViewController(QString(), &log);
    // An explicitly empty title, so the back button under third has no title to show.
    untitled->setTitle(QString());
    nav.pushViewController(untitled, false);
    auto *third = new RecordingViewController(QStringLiteral("third"), &log);
    nav.pushViewController(third, false);
    EXPECT_EQ(bar->backButtonText(), "Back");

    // A left item takes the back button's place; hidesBackButton hides it.
    auto *left = new BarButtonItem(BarButtonItem::SystemItem::Cancel, third);
    third->navigationItem()->setLeftBarButtonItem(left);
    EXPECT_FALSE(bar->isBackButtonShown());
    EXPECT_TRUE(bar->leftButton()->isVisible());
    EXPECT_EQ(bar->leftButton()->text(), "Cancel");
    third->navigationItem()->setLeftBarButtonItem(nullptr);
    third->navigationItem()->setHidesBackButton(true);
    // Removing the left item does not bring the back button back while hidesBackButton is set.
    EXPECT_FALSE(bar->isBackButtonShown());

    // Clicking the back button pops.
    third->navigationItem()->setHidesBackButton(false);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    // The click pops third, leaving the untitled screen on top.
    EXPECT_EQ(nav.topViewController(), untitled);
}

TEST_F(NavigationTest, RightItemShowsAndTriggers)
{
    auto *root = new RecordingViewController(QStringLiteral("Accounts"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    auto *add = new BarButtonItem(BarButtonItem::SystemItem::Add, root);
    QSignalSpy triggered(add, &BarButtonItem::triggered);
    root->navigationItem()->setRightBarButtonItem(add);
    QToolButton *button = nav.navigationBar()->rightButton();
    ASSERT_TRUE(button->isVisible());
    // The Add system item is shown as "+".
    EXPECT_EQ(button->text(), "+");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);

    // A disabled item shows a disabled button and does not trigger.
    add->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    add->trigger();
    // trigger on a disabled item emits nothing, so the count stays at 1.
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(NavigationTest, EditButtonTogglesEditing)
{
    // A screen on no stack still provides a working edit item.
    RecordingViewController screen(QStringLiteral("list"), &log);
    QSignalSpy editing(&screen, &ViewController::editingChanged);
    BarButtonItem *edit = screen.editButtonItem();
    EXPECT_EQ(edit->title(), "Edit");
    edit->trigger();
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(edit->title(), "Done");
    edit->trigger();
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(edit->title(), "Edit");
    // editingChanged fires once per toggle.
    EXPECT_EQ(editing.count(), 2);
}

TEST_F(NavigationTest, ScreensWithAParentGoBackToItWhenPopped)
{
    QWidget holder;
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    QPointer<RecordingViewController> kept = new RecordingViewController(QStringLiteral("kept"), &log, &holder);
    nav.pushViewController(kept, false);
    // While on the stack the screen is reparented away from its own parent.
    EXPECT_NE(kept->parentWidget(), &holder);
    nav.popViewControllerAnimated(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->parentWidget(), &holder);
    EXPECT_EQ(kept->parentViewController(), nullptr);
    // After the pop it is back under its parent, hidden, and with no link to the navigation
    // controller.
    EXPECT_TRUE(kept->isHidden());

    // The same screen can be pushed again, as the account shell is.
    log.clear();
    nav.pushViewController(kept, false);
    EXPECT_EQ(nav.topViewController(), kept.data());
    // No didLoad this time, because the screen's view was already loaded on the first push.
    EXPECT_EQ(log, (QStringList{"root:willDisappear", "kept:willAppear", "root:didDisappear", "kept:didAppear"}));
}

TEST_F(NavigationTest, ScreenDestroyedWhileOnTheStackLeavesIt)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    auto *second = new RecordingViewController(QStringLiteral("second"), &log);
    nav.pushViewController(second, false);
    delete second;
    // The deleted screen leaves the stack, and the root is shown again with its title on the bar.
    EXPECT_EQ(nav.viewControllers(), QList<ViewController *>{root});
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(nav.navigationBar()->titleText(), "root");
}

TEST_F(NavigationTest, PopToRootSkipsTheHooksOfHiddenScreens)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    nav.pushViewController(new RecordingViewController(QStringLiteral("b"), &log), false);
    nav.pushViewController(new RecordingViewController(QStringLiteral("c"), &log), false);
    log.clear();
    const QList<ViewController *> popped = nav.popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped.size(), 2);
    // b is only passed through, so it gets no hooks; the returned list still holds both b and c.
    EXPECT_EQ(log, (QStringList{"c:willDisappear", "root:willAppear", "c:didDisappear", "root:didAppear"}));
    EXPECT_EQ(nav.topViewController(), root);
}

TEST_F(NavigationTest, EscapePopsOnlyAboveTheRoot)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    auto *rootField = new QLineEdit(root);
    NavigationController nav(root);
    showWindow(&nav);
    rootField->setFocus();
    QTest::keyClick(rootField, Qt::Key_Escape);
    // Escape on the root screen pops nothing.
    EXPECT_EQ(nav.viewControllers().size(), 1);

    auto *second = new RecordingViewController(QStringLiteral("second"), &log);
    auto *field = new QLineEdit(second);
    nav.pushViewController(second, false);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(nav.topViewController(), root);
}

TEST_F(NavigationTest, ViewLoadsOnceWhenFirstNeeded)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    // Not shown: pushing loads nothing and sends no hooks.
    auto *second = new RecordingViewController(QStringLiteral("second"), &log);
    nav.pushViewController(second, false);
    // Before the navigation controller is shown, pushing loads nothing and sends no hooks.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(second->isViewLoaded());
    second->view();
    second->ensureViewLoaded();
    // view() and ensureViewLoaded are both called, but didLoad is logged only once.
    EXPECT_EQ(log, QStringList{"second:didLoad"});

    // Once shown, only the top appears.
    log.clear();
    showWindow(&nav);
    EXPECT_EQ(log, (QStringList{"second:willAppear", "second:didAppear"}));
    // The root under the top was never needed, so its view stays unloaded.
    EXPECT_FALSE(root->isViewLoaded());
}

TEST_F(NavigationTest, RootThatPushesWhileLoadingNeverAppears)
{
    auto *root = new PushingRoot(QStringLiteral("root"), &log);
    root->next = new RecordingViewController(QStringLiteral("shell"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    // The root loads and pushes during loading, so it gets no appear hooks; only the shell
    // appears.
    EXPECT_EQ(log, (QStringList{"root:didLoad", "shell:didLoad", "shell:willAppear", "shell:didAppear"}));
    EXPECT_EQ(nav.topViewController(), root->next);
    EXPECT_TRUE(root->next->isVisible());
    EXPECT_FALSE(root->isVisible());
    // The root never appeared but still gives its title to the back button.
    EXPECT_EQ(nav.navigationBar()->backButtonText(), "root");
}

TEST_F(NavigationTest, ScreensInsideTabsFindTheirContainers)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    auto *tabs = new TabBarController;
    auto *home = new RecordingViewController(QStringLiteral("home"), &log);
    tabs->setViewControllers({home});
    nav.pushViewController(tabs, false);
    // home finds tabs as its tab bar controller and the navigation controller through tabs. The
    // root, not inside tabs, finds none.
    EXPECT_EQ(home->tabBarController(), tabs);
    EXPECT_EQ(home->navigationController(), &nav);
    EXPECT_EQ(home->parentViewController(), tabs);
    EXPECT_EQ(root->tabBarController(), nullptr);
}

TEST_F(NavigationTest, AnimatedPushCompletesWithAnimationsOn)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    ViewController::setAnimationsEnabled(true);
    log.clear();
    auto *second = new RecordingViewController(QStringLiteral("second"), &log);
    nav.pushViewController(second, true);
    // Mid-flight: the new screen is sliding in; its didAppear is still due.
    EXPECT_EQ(log.last(), "second:willAppear:a");
    // Waits for the slide to end, after which the new screen must be at its final place.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return log.last() == "second:didAppear:a"; }, 3000));
    EXPECT_EQ(second->pos(), QPoint(0, 0));
    EXPECT_FALSE(root->isVisible());

    // A pop started while another transition runs finishes that one first.
    log.clear();
    nav.popViewControllerAnimated(true);
    auto *third = new RecordingViewController(QStringLiteral("third"), &log);
    nav.pushViewController(third, true);
    ViewController::finishRunningAnimations();
    // The push finishes the running pop first. So third loads only after root's didAppear, and the
    // final stack is root and third.
    EXPECT_EQ(log,
        (QStringList{"second:willDisappear:a", "root:willAppear:a", "second:didDisappear:a", "root:didAppear:a",
            "third:didLoad", "root:willDisappear:a", "third:willAppear:a", "root:didDisappear:a",
            "third:didAppear:a"}));
    EXPECT_EQ(nav.viewControllers(), (QList<ViewController *>{root, third}));
    EXPECT_EQ(third->pos(), QPoint(0, 0));
    ViewController::setAnimationsEnabled(false);
}

TEST_F(NavigationTest, SetViewControllersReplacesTheStack)
{
    auto *root = new RecordingViewController(QStringLiteral("root"), &log);
    NavigationController nav(root);
    showWindow(&nav);
    QPointer<RecordingViewController> middle = new RecordingViewController(QStringLiteral("middle"), &log);
    nav.pushViewController(middle, false);
    log.clear();

    auto *list = new RecordingViewController(QStringLiteral("list"), &log);
    auto *page = new RecordingViewController(QStringLiteral("page"), &log);
    nav.setViewControllers({root, list, page});
    EXPECT_EQ(nav.viewControllers(), (QList<ViewController *>{root, list, page}));
    EXPECT_EQ(log,
        (QStringList{
            "middle:willDisappear", "middle:didDisappear", "page:didLoad", "page:willAppear", "page:didAppear"}));
    // Only the new top is loaded and shown; list is on the stack but hidden.
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(nav.navigationBar()->backButtonText(), "list");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // middle is no longer on the new stack and, having no parent, is deleted.
    EXPECT_TRUE(middle.isNull());
}

TEST_F(NavigationTest, ControllerDestroyedDuringATransition)
{
    // Created on the heap so that it can be deleted while its transition runs.
    auto *nav = new NavigationController(new RecordingViewController(QStringLiteral("root"), &log));
    showWindow(nav);
    nav->pushViewController(new RecordingViewController(QStringLiteral("second"), &log), false);
    ViewController::setAnimationsEnabled(true);
    nav->popViewControllerAnimated(true);
    // Deleted while the animated pop is still running.
    delete nav;
    // The transition went with its controller: nothing is left to finish.
    ViewController::finishRunningAnimations();
    ViewController::setAnimationsEnabled(false);
    // The root's animated didAppear is never logged, so the interrupted pop did not complete after
    // the delete.
    EXPECT_FALSE(log.contains("root:didAppear:a"));
}

} // namespace
