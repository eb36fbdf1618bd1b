/*
 * Paints list-choice rows itself: a flat dark ground, or blue when highlighted or selected, with a
 * faint bottom line and a hand-drawn chevron. The built-in accessory is turned off so the chevron
 * is not drawn twice.
 */
#include "ListChoiceCell.h"

#include <QLabel>
#include <QPainter>

const QString ListChoiceCell::kReuseIdentifier = QStringLiteral("Cell");

ListChoiceCell::ListChoiceCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setAccessoryType(AccessoryType::None);
    textLabel()->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 204); background: transparent;"));
}

void ListChoiceCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), isHighlighted() || isSelected() ? QColor(60, 90, 130) : QColor(20, 24, 30));
    painter.setPen(QColor(255, 255, 255, 40));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    // The disclosure mark.
    const int x = width() - 18;
    const int y = height() / 2;
    painter.setPen(QPen(QColor(255, 255, 255, 160), 2));
    painter.drawLine(x - 4, y - 5, x, y);
    painter.drawLine(x, y, x - 4, y + 5);
}
