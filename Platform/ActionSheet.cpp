/*
 * Shows a list of choices as a panel of buttons at the bottom of a dimmed overlay that covers the
 * whole top-level window. showInView builds the overlay, records the sheet in a file-wide
 * registry, and filters the overlay's presses and the window's resizes. Every way out ends in
 * finish: a button, a press on the dimmed area, or the overlay's destruction. finish unregisters
 * the sheet and schedules both the overlay and the sheet for deletion. The static functions read
 * or empty the registry.
 */
#include "ActionSheet.h"

#include "ViewController.h"

#include <QEasingCurve>
#include <QEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

namespace {

QList<ActionSheet *> &registry()
{
    static QList<ActionSheet *> list;
    return list;
}

} // namespace

ActionSheet::ActionSheet(QString title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
    const QString &destructiveButtonTitle, const QStringList &otherButtonTitles, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_delegate(delegate)
{
    // Worked indices: destructive "Delete", others {"A", "B"} and cancel "Cancel" give 0 Delete, 1
    // A, 2 B, 3 Cancel, with m_destructiveIndex 0 and m_cancelIndex 3; an empty title leaves its
    // index at -1.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_buttons << destructiveButtonTitle;
    }
    m_buttons << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_buttons.size());
        m_buttons << cancelButtonTitle;
    }
}

ActionSheet::~ActionSheet()
{
    // A sheet deleted while it is shown leaves the registry here, so the registry keeps no pointer
    // to it.
    registry().removeAll(this);
    delete m_overlay.data();
}

void ActionSheet::showInView(QWidget *view)
{
    // Showing a sheet twice, or over no view, does nothing.
    if (m_visible || !view)
        return;
    QWidget *window = view->window();
    auto *overlay = new QWidget(window);
    m_overlay = overlay;
    overlay->setObjectName(QStringLiteral("actionSheetOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral(
        "QWidget#actionSheetOverlay { background: rgba(0,0,0,100); }"
        "QWidget#actionSheetPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #58606c,"
        " stop:1 #2b2f36); border-top: 1px solid #1a1a1a; }"
        "QLabel { color: #e8e8e8; background: transparent; }"
        "QPushButton { font-weight: bold; padding: 9px; border-radius: 8px; border: 1px solid #202020;"
        " color: black; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #d6d6d6); }"
        "QPushButton[role=\"destructive\"] { color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #e86a6a, stop:1 #c01818); }"
        "QPushButton[role=\"cancel\"] { color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #6b6f76, stop:1 #30343a); }"));
    // The overlay spans the window's rect, and the filter on the window keeps it spanning after
    // each resize.
    overlay->setGeometry(window->rect());
    overlay->installEventFilter(this);
    window->installEventFilter(this);
    // If the overlay goes away with its window while the sheet is up, the sheet still finishes and
    // deletes itself.
    connect(overlay, &QObject::destroyed, this, [this] {
        if (m_visible)
            finish();
    });

    auto *outer = new QVBoxLayout(overlay);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    auto *panel = new QWidget(overlay);
    panel->setObjectName(QStringLiteral("actionSheetPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 12, 18, 16);
    layout->setSpacing(8);
    if (!m_title.isEmpty()) {
        auto *title = new QLabel(m_title, panel);
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        layout->addWidget(title);
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto *button = new QPushButton(m_buttons[i], panel);
        if (i == m_destructiveIndex)
            button->setProperty("role", QStringLiteral("destructive"));
        else if (i == m_cancelIndex)
            button->setProperty("role", QStringLiteral("cancel"));
        // Extra space sets the cancel button apart from the choices above it.
        if (i == m_cancelIndex)
            layout->addSpacing(6);
        layout->addWidget(button);
        // Each button reports its own index, which the lambda captures by value.
        connect(button, &QPushButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i); });
    }

    m_visible = true;
    registry().append(this);
    overlay->show();
    overlay->raise();
    if (ViewController::animationsEnabled()) {
        auto *rise = new QPropertyAnimation(panel, "pos", panel);
        rise->setDuration(ViewController::animationDuration());
        rise->setEasingCurve(QEasingCurve::OutCubic);
        // The panel rises from the overlay's bottom edge to the position the layout gave it.
        rise->setStartValue(QPoint(0, overlay->height()));
        rise->setEndValue(panel->pos());
        rise->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (auto *first = panel->findChild<QPushButton *>())
        first->setFocus(Qt::OtherFocusReason);
}

bool ActionSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (m_overlay && watched == m_overlay && event->type() == QEvent::MouseButtonPress) {
        // A press outside the buttons: cancel, when there is a cancel button.
        if (m_cancelIndex >= 0)
            dismissWithClickedButtonIndex(m_cancelIndex);
        // The press is consumed whether or not it cancels, so a sheet without a cancel button
        // stays up.
        return true;
    }
    if (m_overlay && watched == m_overlay->parentWidget() && event->type() == QEvent::Resize)
        m_overlay->setGeometry(m_overlay->parentWidget()->rect());
    return QObject::eventFilter(watched, event);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex)
{
    if (!m_visible)
        return;
    // finish runs first, so m_visible is already false when the delegate runs and a nested dismiss
    // is ignored. deleteLater keeps this object alive through the signals and the delegate until
    // control returns to the event loop.
    finish();
    emit clickedButtonAtIndex(buttonIndex);
    if (m_delegate)
        m_delegate->actionSheetClickedButtonAtIndex(this, buttonIndex);
    emit dismissed();
}

void ActionSheet::finish()
{
    m_visible = false;
    registry().removeAll(this);
    if (m_overlay) {
        if (QWidget *window = m_overlay->parentWidget())
            window->removeEventFilter(this);
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    deleteLater();
}

QList<ActionSheet *> ActionSheet::visibleActionSheets()
{
    return registry();
}

QList<ActionSheet::Shown> ActionSheet::visibleSheets()
{
    QList<Shown> shown;
    for (const ActionSheet *sheet : std::as_const(registry()))
        shown.append({sheet->m_title, sheet->m_buttons});
    return shown;
}

void ActionSheet::dismissAll()
{
    // Loops over a copy because finish removes each sheet from the registry during the loop; no
    // button is reported and no signal is emitted.
    const QList<ActionSheet *> sheets = registry();
    for (ActionSheet *sheet : sheets)
        sheet->finish();
}
