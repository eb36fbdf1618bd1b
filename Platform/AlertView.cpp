/*
 * Presents alerts as window-modal dialogs that are built on the first show() and tracked in a
 * file-wide registry while on screen. A button click, Escape or closing the window, and the
 * dialog's destruction all lead to finish. finish unregisters the alert, hides the dialog and
 * schedules the alert's deletion, and the destructor then deletes the dialog. A click also reports
 * its index through a signal and the delegate.
 */
#include "AlertView.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

QList<AlertView *> &registry()
{
    static QList<AlertView *> list;
    return list;
}

// The window an alert belongs to: the active one, else the first visible
// top-level window.
QWidget *hostWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // When no window is active, dialogs are skipped so that an alert is not hosted by another
        // dialog.
        if (w->isVisible() && !qobject_cast<QDialog *>(w))
            return w;
    }
    return nullptr;
}

} // namespace

AlertView::AlertView(QString title, QString message, AlertViewDelegate *delegate, const QString &cancelButtonTitle,
    const QStringList &otherButtonTitles, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_delegate(delegate)
{
    if (!cancelButtonTitle.isEmpty()) {
        // The cancel button takes index 0 and the others follow, so cancel "No" with others
        // {"Yes"} gives 0 No and 1 Yes.
        m_cancelIndex = 0;
        m_buttons << cancelButtonTitle;
    }
    m_buttons << otherButtonTitles;
}

AlertView::~AlertView()
{
    registry().removeAll(this);
    delete m_dialog.data();
}

AlertView *AlertView::showMessage(const QString &title, const QString &message)
{
    // Parented to the application object. Its only button is the cancel button, so any way of
    // closing reports index 0.
    auto *alert = new AlertView(title, message, nullptr, tr("OK"), {}, qApp);
    alert->show();
    return alert;
}

void AlertView::buildDialog()
{
    auto *dialog = new QDialog(hostWindow());
    m_dialog = dialog;
    dialog->setObjectName(QStringLiteral("alertView"));
    // An empty title falls back to the application's name for the window frame.
    dialog->setWindowTitle(m_title.isEmpty() ? QCoreApplication::applicationName() : m_title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setStyleSheet(QStringLiteral(
        "QDialog#alertView { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3e5378, stop:1 #1c2a45); }"
        "QLabel { color: white; background: transparent; }"
        "QPushButton { color: white; font-weight: bold; min-width: 90px; padding: 6px 12px; border-radius: 6px;"
        " border: 1px solid rgba(255,255,255,90); background: rgba(255,255,255,40); }"
        "QPushButton:pressed { background: rgba(255,255,255,90); }"
        "QPushButton:focus { border: 1px solid white; }"));

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    if (!m_title.isEmpty()) {
        auto *title = new QLabel(m_title, dialog);
        title->setObjectName(QStringLiteral("alertTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        title->setFont(bold);
        layout->addWidget(title);
    }
    if (!m_message.isEmpty()) {
        auto *message = new QLabel(m_message, dialog);
        message->setObjectName(QStringLiteral("alertMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        layout->addWidget(message);
    }

    // Two buttons stand side by side (cancel on the left); more are stacked
    // with cancel at the bottom.
    QList<int> order;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex)
            order << i;
    }
    // Worked order: cancel plus one other gives [0, 1], side by side with cancel on the left;
    // cancel plus two others gives [1, 2, 0], stacked with cancel at the bottom.
    if (m_cancelIndex >= 0) {
        if (numberOfButtons() == 2)
            order.prepend(m_cancelIndex);
        else
            order.append(m_cancelIndex);
    }
    QBoxLayout *buttons = numberOfButtons() == 2 ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                                 : static_cast<QBoxLayout *>(new QVBoxLayout);
    layout->addLayout(buttons);
    for (int index : std::as_const(order)) {
        auto *button = new QPushButton(m_buttons[index], dialog);
        button->setAutoDefault(false);
        // A non-cancel button becomes the default for Enter only when there are one or two
        // buttons; a lone cancel button, or three or more buttons, leave no default. autoDefault
        // is off so that focus does not move the default.
        button->setDefault(index != m_cancelIndex && order.size() <= 2);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, index] { dismissWithClickedButtonIndex(index); });
    }
    // Escape or closing the window counts as the cancel button (or the only one).
    connect(dialog, &QDialog::rejected, this, [this] {
        if (m_visible)
            dismissWithClickedButtonIndex(m_cancelIndex >= 0 ? m_cancelIndex : 0);
    });
    connect(dialog, &QObject::destroyed, this, [this] {
        // The dialog is half destroyed here: forget it before anything looks at it.
        m_dialog.clear();
        // A dialog destroyed with its host window while shown still finishes the alert, so the
        // alert leaves the registry and deletes itself.
        if (m_visible)
            finish();
    });
    dialog->setMinimumWidth(260);
}

void AlertView::show()
{
    if (m_visible)
        return;
    // The dialog is built on the first show only.
    if (!m_dialog)
        buildDialog();
    m_visible = true;
    registry().append(this);
    // open() shows the window-modal dialog and returns at once.
    m_dialog->open();
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex)
{
    if (!m_visible)
        return;
    // The alert is unregistered and marked hidden before the signals and the delegate run. It is
    // deleted only once control returns to the event loop.
    finish();
    emit clickedButtonAtIndex(buttonIndex);
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(this, buttonIndex);
    emit dismissed();
}

void AlertView::finish()
{
    m_visible = false;
    registry().removeAll(this);
    if (m_dialog)
        m_dialog->hide();
    // The dialog is only hidden here; the destructor deletes it along with the alert.
    deleteLater();
}

QList<AlertView *> AlertView::visibleAlertViews()
{
    return registry();
}

QList<AlertView::Shown> AlertView::visibleAlerts()
{
    QList<Shown> shown;
    for (const AlertView *alert : std::as_const(registry()))
        shown.append({alert->m_title, alert->m_message, alert->m_buttons});
    return shown;
}

void AlertView::dismissAll()
{
    const QList<AlertView *> alerts = registry();
    // Loops over a copy because finish edits the registry; no button is reported.
    for (AlertView *alert : alerts)
        alert->finish();
}
