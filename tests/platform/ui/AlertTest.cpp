/*
 * Drives the alert view, action sheet, activity indicator, loading cover and main window inside a
 * shown AppWindow. AlertView and ActionSheet keep static lists of what is visible and report the
 * chosen button index to a delegate; the alert also emits it as a signal. Once answered, they
 * disappear from those lists and delete themselves later through a posted deletion. TearDown
 * dismisses anything left open and hides the shared indicator, so no state carries over between
 * tests.
 */
#include "UiTesting.h"

#include "ActionSheet.h"
#include "ActivitySpinner.h"
#include "AlertView.h"
#include "AppWindow.h"
#include "LoadingView.h"
#include "NetworkActivityIndicator.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Records indices from both delegate interfaces into one list, so a test can compare the whole
// sequence of answers.
class RecordingAlertDelegate : public AlertViewDelegate, public ActionSheetDelegate
{
public:
    QList<int> clicked;
    void alertViewClickedButtonAtIndex(AlertView *, int index) override { clicked << index; }
    void actionSheetClickedButtonAtIndex(ActionSheet *, int index) override { clicked << index; }
};

// Returns the first push button whose text matches exactly, or null when there is none.
QPushButton *buttonNamed(QWidget *parent, const QString &text)
{
    const QList<QPushButton *> buttons = parent->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

class AlertTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The window is shown before each test, so dialogs and overlays have a visible parent.
        showWindow(&window);
    }
    void TearDown() override
    {
        // Alerts and sheets left open are closed without an answer, and the process-wide indicator
        // is hidden.
        AlertView::dismissAll();
        ActionSheet::dismissAll();
        NetworkActivityIndicator::shared().setVisible(false);
        UiTest::TearDown();
    }

    AppWindow window;
    RecordingAlertDelegate delegate;
};

TEST_F(AlertTest, ShownAlertsAreListedUntilAButtonIsClicked)
{
    // The QPointer turns null once the alert deletes itself, which the end of the test checks.
    QPointer<AlertView> alert
        = new AlertView(QStringLiteral("Request Failed"), QStringLiteral("Twitter Server made no response."), &delegate,
            QStringLiteral("Cancel"), {QStringLiteral("Retry"), QStringLiteral("Log")});
    QSignalSpy clicked(alert.data(), &AlertView::clickedButtonAtIndex);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    alert->show();
    // show() does not wait for the answer.
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    const AlertView::Shown shown = AlertView::visibleAlerts().first();
    EXPECT_EQ(shown.title, "Request Failed");
    EXPECT_EQ(shown.message, "Twitter Server made no response.");
    // The cancel title comes first and the other titles follow in the order given, so Cancel is 0,
    // Retry 1 and Log 2.
    EXPECT_EQ(shown.buttons, (QStringList{"Cancel", "Retry", "Log"}));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    ASSERT_NE(alert->dialog(), nullptr);
    EXPECT_TRUE(alert->dialog()->isVisible());
    // With no parent passed, the dialog is parented to the shown window and is window-modal.
    EXPECT_EQ(alert->dialog()->parentWidget(), &window);
    EXPECT_EQ(alert->dialog()->windowModality(), Qt::WindowModal);

    // Clicking Retry must report index 1 both to the delegate and through the signal.
    QTest::mouseClick(buttonNamed(alert->dialog(), QStringLiteral("Retry")), Qt::LeftButton);
    EXPECT_EQ(delegate.clicked, QList<int>{1});
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // The deletion is only posted; flushing deferred deletes proves the alert removed itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alert.isNull());
}

TEST_F(AlertTest, MessageAlertHasOneOkButtonAndEscapeAnswersIt)
{
    QPointer<AlertView> alert
        = AlertView::showMessage(QStringLiteral("No Service"), QStringLiteral("No internet connection is detected."));
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(AlertView::visibleAlerts().first().buttons, QStringList{"OK"});
    QSignalSpy clicked(alert.data(), &AlertView::clickedButtonAtIndex);
    // Rejecting the dialog, as Escape does, answers index 0, the only button.
    alert->dialog()->reject();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(AlertTest, DismissAllClosesWithoutAnAnswer)
{
    auto *first = new AlertView(QStringLiteral("A"), QString(), &delegate, QStringLiteral("OK"), {}, &window);
    // The second alert has no cancel title and one other button.
    auto *second = new AlertView(QStringLiteral("B"), QString(), &delegate, QString(), {QStringLiteral("Go")}, &window);
    first->show();
    second->show();
    // With no cancel title, the cancel index is −1.
    EXPECT_EQ(second->cancelButtonIndex(), -1);
    EXPECT_EQ(AlertView::visibleAlertViews().size(), 2);
    AlertView::dismissAll();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // Dismissing reports no answer, so the delegate hears nothing.
    EXPECT_TRUE(delegate.clicked.isEmpty());
}

TEST_F(AlertTest, ActionSheetNumbersDestructiveFirstAndCancelLast)
{
    QPointer<ActionSheet> sheet = new ActionSheet(QStringLiteral("Picture"), &delegate, QStringLiteral("Cancel"),
        QStringLiteral("Remove"), {QStringLiteral("Library"), QStringLiteral("Camera")});
    // Destructive first, then the others, then Cancel: Remove 0, Library 1, Camera 2, Cancel 3.
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{"Remove", "Library", "Camera", "Cancel"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    // Shown in the content area, but the overlay is parented to the window and covers all of it.
    sheet->showInView(window.contentArea());
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1);
    EXPECT_EQ(ActionSheet::visibleSheets().first().title, "Picture");
    ASSERT_NE(sheet->overlay(), nullptr);
    EXPECT_EQ(sheet->overlay()->parentWidget(), &window);
    EXPECT_EQ(sheet->overlay()->geometry(), window.rect());

    QTest::mouseClick(buttonNamed(sheet->overlay(), QStringLiteral("Camera")), Qt::LeftButton);
    EXPECT_EQ(delegate.clicked, QList<int>{2});
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(AlertTest, PressBesideTheSheetCancels)
{
    // No destructive title, so Go is 0 and Cancel is 1.
    auto *sheet = new ActionSheet(QString(), &delegate, QStringLiteral("Cancel"), QString(), {QStringLiteral("Go")});
    sheet->showInView(&window);
    // A press on the overlay itself at (10, 10), not on any button, answers with the cancel index
    // 1.
    QTest::mouseClick(sheet->overlay(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(delegate.clicked, QList<int>{1});
}

TEST_F(AlertTest, ActivityIndicatorCountsAndTheWindowShowsIt)
{
    NetworkActivityIndicator &indicator = NetworkActivityIndicator::shared();
    QSignalSpy changed(&indicator, &NetworkActivityIndicator::visibleChanged);
    EXPECT_FALSE(indicator.isVisible());
    EXPECT_FALSE(window.activitySpinner()->isVisible());

    // The indicator counts: two shows need two hides before it goes away.
    indicator.show();
    indicator.show();
    EXPECT_TRUE(window.activitySpinner()->isVisible());
    EXPECT_TRUE(window.activitySpinner()->isAnimating());
    indicator.hide();
    EXPECT_TRUE(indicator.isVisible());
    indicator.hide();
    EXPECT_FALSE(indicator.isVisible());
    EXPECT_FALSE(window.activitySpinner()->isVisible());
    // Never below zero: one show after extra hides shows it again.
    indicator.hide();
    // The count stays at zero instead of going negative.
    EXPECT_EQ(indicator.count(), 0);
    indicator.show();
    EXPECT_TRUE(indicator.isVisible());

    // The flag, set directly, wins over the count.
    indicator.show();
    indicator.setVisible(false);
    EXPECT_FALSE(indicator.isVisible());
    indicator.setVisible(true);
    indicator.setVisible(true);
    EXPECT_EQ(indicator.count(), 1);
    // Visibility changed at the first show, the second hide, the show after the extra hide,
    // setVisible(false) and the first setVisible(true): 5 in all. Repeated shows and the second
    // setVisible(true) change nothing, and after setVisible(true) the count reads 1.
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(AlertTest, LoadingViewCoversItsParentAndKeepsClicksAway)
{
    QWidget screen(&window);
    screen.setGeometry(0, 0, 300, 400);
    auto *button = new QPushButton(QStringLiteral("under"), &screen);
    button->setGeometry(100, 150, 100, 40);
    screen.show();
    QSignalSpy pressed(button, &QPushButton::clicked);

    LoadingView cover;
    cover.setText(QStringLiteral("Sending..."));
    // showOver parents the cover to the given widget and sizes it to that widget's rect.
    cover.showOver(&screen);
    EXPECT_EQ(cover.parentWidget(), &screen);
    EXPECT_EQ(cover.geometry(), screen.rect());
    EXPECT_TRUE(cover.isVisible());
    EXPECT_EQ(cover.text(), "Sending...");
    // A click at the button's centre lands on the cover and never reaches the button.
    QTest::mouseClick(&cover, Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(pressed.count(), 0);

    screen.resize(280, 300);
    // The cover follows the parent's resize.
    EXPECT_EQ(cover.geometry(), screen.rect());
    cover.hide();
    EXPECT_FALSE(cover.isVisible());
    cover.setParent(nullptr);
}

TEST_F(AlertTest, WindowOpensPhoneSizedAndHostsTheRootScreen)
{
    AppWindow fresh;
    // A new window opens at the size given by AppWindow::defaultSize().
    EXPECT_EQ(fresh.size(), AppWindow::defaultSize());
    auto *screen = new ViewController;
    // The root controller's widget is placed inside the content area.
    fresh.setRootViewController(screen);
    EXPECT_EQ(screen->parentWidget(), fresh.contentArea());
    fresh.show();
    // Geometry is checked only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_EQ(screen->geometry(), fresh.contentArea()->rect());
    // The content area starts right below the status strip.
    EXPECT_EQ(fresh.contentArea()->y(), fresh.statusStrip()->height());
    // Showing the window loads the root controller's view.
    EXPECT_TRUE(screen->isViewLoaded());
}

} // namespace
