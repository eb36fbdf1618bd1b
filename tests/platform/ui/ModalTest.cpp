/*
 * Tests modal presentation by ViewController inside an AppWindow whose root is a
 * NavigationController. Log entries ending in ":a" come from animated calls. The tests check hook
 * order on present and dismiss, and that the modal covers the whole content area of the same
 * window, follows its size and takes focus. They also check dismissal from either side, and that a
 * parentless modal is deleted afterwards while a parented one goes back to its parent. Nested
 * modals, animated presentation and a modal destroyed while shown are covered too.
 */
#include "UiTesting.h"

#include "AppWindow.h"
#include "NavigationController.h"

#include <QLineEdit>
#include <QPointer>

namespace {

class ModalTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = new RecordingViewController(QStringLiteral("root"), &log);
        nav = new NavigationController(root);
        window.setRootViewController(nav);
        showWindow(&window);
        // Showing the window already logged root's load and appear hooks; clearing them leaves
        // each test only its own.
        log.clear();
    }

    // log is declared before window, so it outlives the window and the controllers that hold a
    // pointer to it.
    QStringList log;
    AppWindow window;
    RecordingViewController *root = nullptr;
    NavigationController *nav = nullptr;
};

TEST_F(ModalTest, PresentCoversTheContentAndTakesTheFocus)
{
    auto *modal = new RecordingViewController(QStringLiteral("entry"), &log);
    auto *field = new QLineEdit(modal);
    root->presentModalViewController(modal, true);

    // The modal loads first. The presenter's willDisappear comes before the modal's willAppear,
    // and both did-hooks follow in the same order.
    EXPECT_EQ(log,
        (QStringList{"entry:didLoad", "root:willDisappear:a", "entry:willAppear:a", "root:didDisappear:a",
            "entry:didAppear:a"}));
    EXPECT_EQ(root->modalViewController(), modal);
    EXPECT_EQ(modal->parentViewController(), root);
    // Presented from a screen on the stack, the modal still does not belong to the navigation
    // controller.
    EXPECT_EQ(modal->navigationController(), nullptr);
    EXPECT_TRUE(root->isCoveredByModal());
    // In the same window, over the whole content area.
    EXPECT_EQ(modal->window(), &window);
    EXPECT_FALSE(modal->isWindow());
    EXPECT_EQ(modal->geometry(), window.contentArea()->rect());
    EXPECT_TRUE(modal->isVisible());
    // The stack under the cover is hidden, not just overlapped.
    EXPECT_FALSE(nav->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);

    // The cover follows the window's size.
    window.resize(400, 640);
    // processEvents delivers the resize so that the cover can follow it before the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(modal->geometry(), window.contentArea()->rect());
}

// A screen whose interface file gives it a size of its own when it loads.
class SizedByItsForm : public ViewController
{
public:
    // loadView gives the screen its own 320 x 480 size, which presentation has to override.
    void loadView() override { resize(320, 480); }
};

TEST_F(ModalTest, ScreenSizedByItsFormStillCoversTheContent)
{
    // 400 x 600 differs from the form's 320 x 480, so a kept form size would fail the geometry
    // check.
    window.resize(400, 600);
    QCoreApplication::processEvents();
    auto *modal = new SizedByItsForm;
    root->presentModalViewController(modal, false);
    EXPECT_EQ(modal->geometry(), window.contentArea()->rect());
}

TEST_F(ModalTest, DismissFromThePresentedScreenOrThePresenter)
{
    QPointer<RecordingViewController> owned = new RecordingViewController(QStringLiteral("owned"), &log);
    root->presentModalViewController(owned, false);
    log.clear();
    owned->dismissModalViewControllerAnimated(true);
    EXPECT_EQ(
        log, (QStringList{"owned:willDisappear:a", "root:willAppear:a", "owned:didDisappear:a", "root:didAppear:a"}));
    EXPECT_EQ(root->modalViewController(), nullptr);
    EXPECT_FALSE(root->isCoveredByModal());
    EXPECT_TRUE(nav->isVisible());
    // Presented without a parent: deleted after its dismissal.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owned.isNull());

    // One that has a parent goes back to it and can be presented again.
    QWidget holder;
    QPointer<RecordingViewController> kept = new RecordingViewController(QStringLiteral("kept"), &log, &holder);
    root->presentModalViewController(kept, false);
    root->dismissModalViewControllerAnimated(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->parentWidget(), &holder);
    // After dismissal the modal sits under its own parent again with no presenter link, which is
    // what allows presenting it again below.
    EXPECT_EQ(kept->parentViewController(), nullptr);
    root->presentModalViewController(kept, false);
    EXPECT_EQ(root->modalViewController(), kept.data());
    EXPECT_TRUE(kept->isVisible());
    // Closes the modal before the fixture is torn down.
    kept->dismissModalViewControllerAnimated(false);
}

TEST_F(ModalTest, PresentingFromAScreenInsideTheStackCoversTheWholeStack)
{
    auto *second = new RecordingViewController(QStringLiteral("second"), &log);
    nav->pushViewController(second, false);
    log.clear();
    auto *composer = new RecordingViewController(QStringLiteral("composer"), &log);
    second->presentModalViewController(composer, false);
    // The navigation controller passes the hooks to its top screen.
    EXPECT_EQ(log,
        (QStringList{"composer:didLoad", "second:willDisappear", "composer:willAppear", "second:didDisappear",
            "composer:didAppear"}));
    EXPECT_TRUE(second->isCoveredByModal());

    // Escape inside the cover does not pop the stack under it.
    composer->setFocus();
    // Escape pressed with focus inside the cover must not reach the navigation controller: the
    // stack keeps both screens.
    QTest::keyClick(composer, Qt::Key_Escape);
    EXPECT_EQ(nav->viewControllers().size(), 2);

    log.clear();
    second->dismissModalViewControllerAnimated(false);
    EXPECT_EQ(
        log, (QStringList{"composer:willDisappear", "second:willAppear", "composer:didDisappear", "second:didAppear"}));
}

TEST_F(ModalTest, DismissingTheLowerOfTwoPresentedScreensTakesBoth)
{
    auto *first = new RecordingViewController(QStringLiteral("first"), &log);
    root->presentModalViewController(first, false);
    QPointer<RecordingViewController> second = new RecordingViewController(QStringLiteral("second"), &log);
    first->presentModalViewController(second, false);
    EXPECT_EQ(first->modalViewController(), second.data());
    EXPECT_TRUE(second->isVisible());
    // With nested modals only the top one is visible; the first is hidden under the second.
    EXPECT_FALSE(first->isVisible());

    // Dismissing from the root removes both modals, and second, which has no parent, is deleted
    // once the deferred deletes run.
    root->dismissModalViewControllerAnimated(false);
    EXPECT_EQ(root->modalViewController(), nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(root->isCoveredByModal());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(ModalTest, AnimatedPresentationEndsInPlace)
{
    // Animations are switched on only for this test and off again at the end. Elsewhere, animated
    // calls complete at once, as the logs in the other tests show.
    ViewController::setAnimationsEnabled(true);
    auto *modal = new RecordingViewController(QStringLiteral("modal"), &log);
    root->presentModalViewController(modal, true);
    // Straight after the call the modal is still away from its final place, sliding in.
    EXPECT_NE(modal->pos(), QPoint(0, 0));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return log.last() == "modal:didAppear:a"; }, 3000));
    EXPECT_EQ(modal->pos(), QPoint(0, 0));
    modal->dismissModalViewControllerAnimated(true);
    // finishRunningAnimations runs the dismissal to its end, so the final hook and visibility can
    // be checked without waiting.
    ViewController::finishRunningAnimations();
    EXPECT_EQ(log.last(), "root:didAppear:a");
    EXPECT_TRUE(nav->isVisible());
    ViewController::setAnimationsEnabled(false);
}

TEST_F(ModalTest, DestroyingAPresentedScreenUncoversTheContent)
{
    auto *modal = new RecordingViewController(QStringLiteral("modal"), &log);
    root->presentModalViewController(modal, false);
    // Deleting the modal directly must clear the presenter's link and show the stack again.
    delete modal;
    EXPECT_EQ(root->modalViewController(), nullptr);
    EXPECT_FALSE(root->isCoveredByModal());
    EXPECT_TRUE(nav->isVisible());
}

} // namespace
