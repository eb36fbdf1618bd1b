/*
 * Paints a lists-screen section title: bold 13 px white text over a vertical grey-blue gradient,
 * lighter at the top. Selection highlighting is turned off so the row never looks chosen.
 */
#include "ListSectionHeaderCell.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

const QString ListSectionHeaderCell::kReuseIdentifier = QStringLiteral("Header");

ListSectionHeaderCell::ListSectionHeaderCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    textLabel()->setStyleSheet(
        QStringLiteral("color: white; font-weight: bold; font-size: 13px; background: transparent;"));
}

void ListSectionHeaderCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(0x8f, 0x9c, 0xab));
    ground.setColorAt(1, QColor(0x6f, 0x7c, 0x8c));
    painter.fillRect(rect(), ground);
}
