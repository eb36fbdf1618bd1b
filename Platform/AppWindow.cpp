/*
 * Builds the main window: a fixed-height black strip with the spinner at the left and the
 * application name centred, over a content widget whose vertical layout holds the single root view
 * controller. The spinner follows NetworkActivityIndicator::shared() through its visibleChanged
 * signal. It also gets one call with the current state at construction.
 */
#include "AppWindow.h"

#include "ActivitySpinner.h"
#include "NetworkActivityIndicator.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kStripHeight = 20;
// Scales the 320 x 480 base size to 400 x 600.
constexpr qreal kScale = 1.25;

} // namespace

AppWindow::AppWindow(QWidget *parent)
    : QWidget(parent)
    , m_strip(new QWidget(this))
    , m_name(new QLabel(m_strip))
    , m_spinner(new ActivitySpinner(m_strip))
    , m_content(new QWidget(this))
{
    setWindowTitle(QCoreApplication::applicationName());
    m_strip->setObjectName(QStringLiteral("statusStrip"));
    m_strip->setFixedHeight(kStripHeight);
    m_strip->setAttribute(Qt::WA_StyledBackground);
    m_strip->setStyleSheet(QStringLiteral("QWidget#statusStrip { background: black; }"
                                          "QLabel { color: #d0d0d0; font-weight: bold; background: transparent; }"));
    m_name->setText(QCoreApplication::applicationName());
    QFont small = m_name->font();
    // The name is drawn at 85% of the label's default point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_name->setFont(small);
    m_spinner->setFixedSize(14, 14);

    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(8, 0, 8, 0);
    strip->addWidget(m_spinner);
    strip->addStretch(1);
    strip->addWidget(m_name);
    strip->addStretch(1);
    // Balances the spinner so that the name stays centred.
    strip->addSpacing(14);

    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_content, 1);

    NetworkActivityIndicator &indicator = NetworkActivityIndicator::shared();
    connect(&indicator, &NetworkActivityIndicator::visibleChanged, this, &AppWindow::updateSpinner);
    // The signal reports only changes, so the current state is applied once here.
    updateSpinner(indicator.isVisible());

    setMinimumSize(240, 320);
    resize(defaultSize());
}

QSize AppWindow::defaultSize()
{
    // boundedTo takes the smaller value in each dimension: with 1366 x 728 available the window
    // stays 400 x 600, and with 360 x 540 it becomes 360 x 540.
    QSize size(qRound(320 * kScale), qRound(480 * kScale));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        if (available.isValid())
            size = size.boundedTo(available);
    }
    return size;
}

void AppWindow::setRootViewController(ViewController *controller)
{
    // Setting the same controller again does nothing.
    if (controller == m_root)
        return;
    // The old root is only hidden and taken out of the layout; it stays a child of the content
    // area and is not deleted.
    if (m_root) {
        m_content->layout()->removeWidget(m_root);
        m_root->hide();
    }
    m_root = controller;
    if (controller) {
        // The new root is reparented into the content area; passing null just clears the slot.
        controller->setParent(m_content);
        m_content->layout()->addWidget(controller);
        controller->show();
    }
}

void AppWindow::updateSpinner(bool visible)
{
    m_spinner->setVisible(visible);
    if (visible)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}
