/*
 * Implements the callout bubble: a translucent widget whose layout holds an image, two text labels
 * and a detail button, and whose paintEvent draws a rounded bubble with a downward arrow under
 * them. The map calls setContents() first, which elides the texts and resizes the widget. It then
 * calls pointAt(), which needs that final size to place the arrow's tip on the annotation. A click
 * on the button is passed on as detailButtonClicked().
 */
#include "MapCalloutView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The round blue button with a white chevron that opens more about an item.
QIcon detailDisclosureIcon()
{
    // Drawn at twice the size with device pixel ratio 2, so the 29x29 icon stays sharp on
    // high-density screens.
    QPixmap picture(QSize(29, 29) * 2);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(0x2f, 0x7c, 0xf6));
    painter.drawEllipse(QRectF(3, 3, 23, 23));
    painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(12.5, 9), QPointF(18, 14.5), QPointF(12.5, 20)}));
    painter.end();
    return QIcon(picture);
}

} // namespace

MapCalloutView::MapCalloutView(QWidget *parent)
    : QWidget(parent)
    , m_image(new QLabel(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_detailButton(new QToolButton(this))
{
    // The widget's corners and the area around the arrow stay transparent, so the map shows
    // through outside the painted path.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(this);
    // The bottom margin leaves room for the arrow strip, which paintEvent draws below the bubble.
    layout->setContentsMargins(8, 6, 6, 6 + kArrowHeight);
    layout->setSpacing(8);
    m_image->setFixedSize(32, 32);
    m_image->setScaledContents(true);
    layout->addWidget(m_image);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_subtitle->setStyleSheet(QStringLiteral("color: #d6d9de;"));
    QFont small = m_subtitle->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_subtitle->setFont(small);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);
    m_detailButton->setIcon(detailDisclosureIcon());
    m_detailButton->setIconSize(QSize(29, 29));
    m_detailButton->setAutoRaise(true);
    m_detailButton->setCursor(Qt::PointingHandCursor);
    m_detailButton->setToolTip(tr("Details"));
    layout->addWidget(m_detailButton);
    connect(m_detailButton, &QToolButton::clicked, this, &MapCalloutView::detailButtonClicked);
}

void MapCalloutView::setContents(
    const QString &title, const QString &subtitle, const QPixmap &leftImage, bool detailButton)
{
    const QFontMetrics titleMetrics(m_title->font());
    const QFontMetrics subtitleMetrics(m_subtitle->font());
    // Both texts are cut to at most 220 pixels with an ellipsis, which keeps the bubble's width
    // bounded whatever the annotation's title is.
    m_title->setText(titleMetrics.elidedText(title, Qt::ElideRight, kMaxTextWidth));
    m_subtitle->setText(subtitleMetrics.elidedText(subtitle, Qt::ElideRight, kMaxTextWidth));
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_image->setPixmap(leftImage);
    m_image->setVisible(!leftImage.isNull());
    m_detailButton->setVisible(detailButton);
    // Resizes to the new contents now, because pointAt() centres the bubble by its width and
    // height.
    adjustSize();
}

QString MapCalloutView::title() const
{
    return m_title->text();
}

QString MapCalloutView::subtitle() const
{
    return m_subtitle->text();
}

bool MapCalloutView::hasLeftImage() const
{
    // Uses isHidden rather than isVisible, so the answer does not depend on whether the callout
    // itself is shown yet.
    return !m_image->isHidden();
}

void MapCalloutView::pointAt(const QPoint &tip)
{
    // The tip is the middle of the bottom edge. Example: a 200x60 bubble pointing at (300, 400) is
    // moved to (200, 340).
    move(tip.x() - width() / 2, tip.y() - height());
}

void MapCalloutView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel insets put the 1-pixel outline on pixel centres, and the bottom strip of
    // kArrowHeight is kept for the arrow.
    const QRectF bubble = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kArrowHeight);
    QPainterPath path;
    path.addRoundedRect(bubble, 8, 8);
    QPainterPath arrow;
    const qreal middle = bubble.center().x();
    // The arrow's base starts one pixel inside the bubble, so the union leaves no seam and the
    // outline runs round bubble and arrow as one shape.
    arrow.moveTo(middle - kArrowHeight, bubble.bottom() - 1);
    arrow.lineTo(middle, bubble.bottom() + kArrowHeight);
    arrow.lineTo(middle + kArrowHeight, bubble.bottom() - 1);
    arrow.closeSubpath();
    path = path.united(arrow);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(QColor(20, 24, 30, 225));
    painter.drawPath(path);
}
