/*
 * Draws a wheel of twelve spokes. While the wheel is running and shown, it moves the bright spoke
 * one place every 80 ms, which makes a full turn in 960 ms.
 */
#include "ActivitySpinner.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int kSpokes = 12;

} // namespace

ActivitySpinner::ActivitySpinner(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

QSize ActivitySpinner::sizeHint() const
{
    return {20, 20};
}

void ActivitySpinner::startAnimating()
{
    m_running = true;
    updateTimer();
}

void ActivitySpinner::stopAnimating()
{
    m_running = false;
    updateTimer();
}

void ActivitySpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivitySpinner::updateTimer()
{
    // The timer runs only when the spinner is both running and visible, so a hidden spinner uses
    // no timer ticks; show and hide events call this again.
    if (m_running && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}

void ActivitySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void ActivitySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    // At the 20-pixel size hint, outer is 10, inner is 4.5 and thickness is 2, so each spoke runs
    // from radius 4.5 to 9.
    const qreal thickness = qMax(1.5, side / 10.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is brightest; the others fade behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor c = m_color;
        // With m_step 3, spoke 3 has age 0 and full alpha, spoke 2 has age 1 and about 0.92, and
        // spoke 4 has age 11, whose 0.08 is raised to 0.15. A stopped wheel draws every spoke at
        // 0.35.
        c.setAlphaF(float(m_running ? qMax(0.15, 1.0 - age / qreal(kSpokes)) : 0.35));
        painter.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        // Angle 0 points up; using sine for x and minus cosine for y places each higher spoke
        // clockwise on screen.
        const qreal angle = 2 * M_PI * i / kSpokes;
        painter.drawLine(QPointF(qSin(angle) * inner, -qCos(angle) * inner),
            QPointF(qSin(angle) * (outer - thickness / 2), -qCos(angle) * (outer - thickness / 2)));
    }
}
