/*
 * Paints a fixed-height strip split into equal tabs, one per item, and maps presses to tab
 * indexes. Items are held through QPointer, so an item deleted elsewhere turns null and is skipped
 * when painting and when placing badges. Each item's changed signal repaints the whole bar. The
 * bar only draws the current index: a press never changes it here but only emits tabClicked, and
 * the owner then calls setCurrentIndex.
 */
#include "TabBar.h"

#include "TabBarItem.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The bar's fixed height and the icon's square size, both in pixels; the title is drawn in the
// space below the icon.
constexpr int kBarHeight = 49;
constexpr int kIconSize = 26;

QFont titleFont(const QFont &base)
{
    QFont font = base;
    font.setBold(true);
    font.setPointSizeF(base.pointSizeF() * 0.75);
    return font;
}

QFont badgeFont(const QFont &base)
{
    QFont font = base;
    font.setBold(true);
    font.setPointSizeF(base.pointSizeF() * 0.8);
    return font;
}

} // namespace

TabBar::TabBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize TabBar::sizeHint() const
{
    return {320, kBarHeight};
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Connections to the previous items are dropped so their changes stop repainting this bar;
    // entries already null are skipped.
    for (const QPointer<TabBarItem> &item : std::as_const(m_items)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    for (TabBarItem *item : items) {
        m_items << item;
        if (item)
            connect(item, &TabBarItem::changed, this, qOverload<>(&QWidget::update));
    }
    // Keeps the current index inside the new list: with five items and index 4, three new items
    // move it to 2, and no items at all give -1. An index below the count is left as it is.
    if (m_current >= count())
        m_current = count() - 1;
    update();
}

void TabBar::setCurrentIndex(int index)
{
    // No range check here; an index outside the tabs simply leaves no tab drawn as selected.
    if (index == m_current)
        return;
    m_current = index;
    update();
}

QRect TabBar::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // Integer division spreads the leftover pixels: a 320-pixel bar with three tabs gives edges at
    // 0, 106, 213 and 320, so the widths are 106, 107 and 107 and no gap is left.
    const int left = index * width() / count();
    const int right = (index + 1) * width() / count();
    return {left, 0, right - left, height()};
}

int TabBar::tabAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(pos))
            return i;
    }
    return -1;
}

QRect TabBar::badgeRect(int index) const
{
    TabBarItem *item = index >= 0 && index < count() ? m_items[index].data() : nullptr;
    if (!item || item->badgeValue().isEmpty())
        return {};
    const QRect tab = tabRect(index);
    const QFontMetrics metrics(badgeFont(font()));
    // The width is never below the height, so a badge of one or two digits is round and a longer
    // text becomes a pill.
    const int h = metrics.height() + 4;
    const int w = qMax(h, metrics.horizontalAdvance(item->badgeValue()) + 12);
    // The badge starts 4 pixels left of the icon's right edge, but is pulled left where needed so
    // that it ends one pixel inside its tab.
    const int x = qMin(tab.center().x() + kIconSize / 2 - 4, tab.right() - w - 1);
    return {x, 1, w, h};
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(0x3c, 0x3c, 0x3c));
    background.setColorAt(0.5, QColor(0x16, 0x16, 0x16));
    background.setColorAt(1.0, QColor(0x00, 0x00, 0x00));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawLine(0, 0, width(), 0);

    const QFont label = titleFont(font());
    for (int i = 0; i < count(); ++i) {
        TabBarItem *item = m_items[i];
        if (!item)
            continue;
        const QRect tab = tabRect(i);
        const bool selected = i == m_current;
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 38));
            // The selected tab gets a faint rounded plate, inset from the tab's edges so
            // neighbouring plates never touch.
            painter.drawRoundedRect(tab.adjusted(2, 3, -2, -2), 4, 4);
        }
        const QColor tint = selected ? QColor(0x3d, 0xa8, 0xf5) : QColor(0x9a, 0x9a, 0x9a);
        const QRect iconRect(tab.center().x() - kIconSize / 2, 4, kIconSize, kIconSize);
        if (!item->icon().isNull()) {
            // The icon's Selected mode is used for the current tab, so an icon with a separate
            // selected picture shows it there.
            item->icon().paint(&painter, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
        } else {
            // No picture: a plain rounded mark in the tab's tint.
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawRoundedRect(iconRect.adjusted(6, 4, -6, -4), 4, 4);
        }
        painter.setFont(label);
        painter.setPen(selected ? Qt::white : QColor(0xa8, 0xa8, 0xa8));
        // The title takes the rest of the tab below the icon, two pixels in from each side, and is
        // cut with an ellipsis when too wide.
        const QRect textRect(
            tab.left() + 2, iconRect.bottom() + 1, tab.width() - 4, tab.bottom() - iconRect.bottom() - 1);
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
            QFontMetrics(label).elidedText(item->title(), Qt::ElideRight, textRect.width()));

        const QRect badge = badgeRect(i);
        if (!badge.isEmpty()) {
            painter.setPen(QPen(Qt::white, 1.5));
            painter.setBrush(QColor(0xd8, 0x1c, 0x1c));
            // The 1.5-pixel outline is drawn inset by half its width so the stroke stays inside
            // the badge rectangle; a radius of half the height makes the ends round.
            painter.drawRoundedRect(
                QRectF(badge).adjusted(0.75, 0.75, -0.75, -0.75), badge.height() / 2.0, badge.height() / 2.0);
            painter.setFont(badgeFont(font()));
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter, item->badgeValue());
        }
    }
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    // Only the left button chooses tabs; other buttons go to QWidget's default handling.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The tab is chosen on the press, not on release; a press outside every tab gives -1 and emits
    // nothing.
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        emit tabClicked(index);
}
