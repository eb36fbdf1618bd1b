/*
 * Draws a dim cover with a centred 160 by 120 box, a spinner and a label, and keeps it sized to
 * the widget it was shown over by filtering that widget's resize events. The spinner runs only
 * while the cover is visible. Mouse and wheel events stop at the cover, so the screen under it
 * cannot be used. It starts hidden until showOver.
 */
#include "LoadingView.h"

#include "ActivitySpinner.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kBoxWidth = 160;
constexpr int kBoxHeight = 120;

} // namespace

LoadingView::LoadingView(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new ActivitySpinner(this))
    , m_label(new QLabel(this))
{
    // The parent shows through the translucent fill painted in paintEvent.
    setAttribute(Qt::WA_NoSystemBackground);
    m_spinner->resize(36, 36);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    m_label->setText(tr("Loading..."));
    hide();
}

QString LoadingView::text() const
{
    return m_label->text();
}

void LoadingView::setText(const QString &text)
{
    m_label->setText(text);
}

void LoadingView::showOver(QWidget *widget)
{
    if (!widget)
        return;
    // Reparenting hides the widget, which is why show() comes last.
    if (parentWidget() != widget)
        setParent(widget);
    // Only one widget is watched at a time; the filter moves to the new one.
    if (m_watched != widget) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = widget;
        widget->installEventFilter(this);
    }
    setGeometry(widget->rect());
    raise();
    show();
}

QRect LoadingView::boxRect() const
{
    // The box is centred: a 400 by 300 cover puts it at (120, 90). A cover smaller than the box
    // gives negative corners.
    return {(width() - kBoxWidth) / 2, (height() - kBoxHeight) / 2, kBoxWidth, kBoxHeight};
}

void LoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect box = boxRect();
    // Within the box, the spinner sits 22 px down and the label gets a 144 by 48 area from 66 px
    // down.
    m_spinner->move(box.center().x() - m_spinner->width() / 2, box.top() + 22);
    m_label->setGeometry(box.left() + 8, box.top() + 66, box.width() - 16, box.height() - 72);
}

bool LoadingView::event(QEvent *event)
{
    // The cover keeps the mouse away from the screen under it.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        event->accept();
        // Accepted and consumed here, these events never reach the covered parent.
        return true;
    default:
        return QWidget::event(event);
    }
}

bool LoadingView::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes are followed only while the watched widget is still the parent.
    if (watched == m_watched && event->type() == QEvent::Resize && parentWidget() == m_watched)
        setGeometry(m_watched->rect());
    return QWidget::eventFilter(watched, event);
}

void LoadingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spinner->startAnimating();
}

void LoadingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spinner->stopAnimating();
}

void LoadingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole cover is dimmed lightly (alpha 110), then the box is drawn darker (alpha 190).
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 190));
    painter.drawRoundedRect(boxRect(), 10, 10);
}
