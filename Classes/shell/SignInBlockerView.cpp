/*
 * Draws a fixed-size, dark, rounded box with a label and a spinner, and fades it in and out
 * through an opacity effect. fadeTo animates towards a target, or jumps straight to it when
 * animations are off or the view is hidden. applyOpacity sets the final value and lets clicks pass
 * through at zero. centre places the box in the middle of its parent when a caller asks for it.
 */
#include "SignInBlockerView.h"

#include "ActivitySpinner.h"
#include "ViewController.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

SignInBlockerView::SignInBlockerView(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(tr("Asking Twitter.."), this))
    , m_spinner(new ActivitySpinner(this))
    , m_effect(new QGraphicsOpacityEffect(this))
{
    setObjectName(QStringLiteral("blockerView"));
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);

    QFont font = m_label->font();
    font.setBold(true);
    font.setPixelSize(15);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_spinner->setColor(Qt::white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 24, 10, 24);
    layout->addWidget(m_label);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_spinner->startAnimating();

    setGraphicsEffect(m_effect);
    m_fade = new QPropertyAnimation(m_effect, "opacity", this);
    m_fade->setDuration(ViewController::animationDuration());
    // The view starts fully transparent and passes clicks through.
    applyOpacity(0.0);
}

qreal SignInBlockerView::opacity() const
{
    return m_effect->opacity();
}

void SignInBlockerView::fadeTo(qreal opacity)
{
    m_target = opacity;
    m_fade->stop();
    // A hidden view, or one with animations off, jumps to the target with no fade.
    if (!ViewController::animationsEnabled() || !isVisible()) {
        applyOpacity(opacity);
        return;
    }
    // While a fade runs, even one towards zero, the box takes clicks; applyOpacity decides that
    // only once the fade ends.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_fade->setStartValue(m_effect->opacity());
    m_fade->setEndValue(opacity);
    // The slot reads m_target when it runs, so any finished connection applies the newest target,
    // and each connection goes away after it fires once.
    connect(
        m_fade, &QPropertyAnimation::finished, this, [this] { applyOpacity(m_target); }, Qt::SingleShotConnection);
    m_fade->start();
}

void SignInBlockerView::applyOpacity(qreal opacity)
{
    m_effect->setOpacity(opacity);
    // While it is invisible the page under it takes the clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, opacity <= 0.0);
}

void SignInBlockerView::centre()
{
    // Integer division rounds the offset down, so an odd leftover pixel goes to the right or
    // bottom edge.
    if (QWidget *host = parentWidget())
        move((host->width() - width()) / 2, (host->height() - height()) / 2);
}

void SignInBlockerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.setClipPath(box);
    // The alpha is 0.8 × 255 = 204 after truncation, filled inside the same rounded path used as
    // the clip.
    painter.fillPath(box, QColor(0, 0, 0, int(0.8 * 255)));
}
