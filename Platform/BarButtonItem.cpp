/*
 * A navigation-bar button that holds either a title or a system item set at construction. Its
 * setters emit changed() only when a value really differs, and trigger() emits triggered() only
 * while the item is enabled. System items get a translated title; Compose and Refresh get none and
 * are instead drawn as small white pictures by icon().
 */
#include "BarButtonItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <utility>

namespace {

// Small white line drawings for the items that have no text on the handset.
QIcon drawnIcon(BarButtonItem::SystemItem item)
{
    // The pixmap is 40 pixels square with device pixel ratio 2, so it is 20 logical units across
    // and sharp on dense screens; the coordinates below are logical.
    const int size = 20;
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (item == BarButtonItem::SystemItem::Compose) {
        // A sheet with a pencil across it.
        painter.drawRoundedRect(QRectF(2.5, 5.5, 12, 12), 2, 2);
        QPainterPath pencil;
        pencil.moveTo(8, 13);
        pencil.lineTo(17, 4);
        painter.drawPath(pencil);
        painter.drawLine(QPointF(8, 13), QPointF(7, 15));
    } else {
        // A circular arrow.
        const QRectF ring(3.5, 3.5, 13, 13);
        // Qt arc angles are in sixteenths of a degree: starting at 60 and spanning 300 degrees
        // leaves a 60-degree gap, where the arrowhead goes.
        painter.drawArc(ring, 60 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(13.5, 1.5);
        head.lineTo(16.5, 4.8);
        head.lineTo(12.2, 6.2);
        painter.drawPath(head);
    }
    return QIcon(pixmap);
}

} // namespace

BarButtonItem::BarButtonItem(QString title, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
{
}

BarButtonItem::BarButtonItem(SystemItem item, QObject *parent)
    : QObject(parent)
    , m_systemItem(item)
    , m_title(systemTitle(item))
{
    // Only the Done system item takes the Done style; every other item keeps the default Bordered
    // style.
    if (item == SystemItem::Done)
        m_style = Style::Done;
}

QString BarButtonItem::systemTitle(SystemItem item)
{
    switch (item) {
    case SystemItem::Add:
        return QStringLiteral("+");
    case SystemItem::Edit:
        return tr("Edit");
    case SystemItem::Done:
        return tr("Done");
    case SystemItem::Cancel:
        return tr("Cancel");
    case SystemItem::Compose:
    case SystemItem::Refresh:
    case SystemItem::None:
        break;
    }
    // Compose, Refresh and None fall through to an empty title, and the first two show icon()
    // instead.
    return {};
}

void BarButtonItem::setTitle(const QString &title)
{
    // An equal value returns early, so listeners see changed() only on a real change; setStyle and
    // setEnabled follow the same rule.
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

QIcon BarButtonItem::icon() const
{
    // A new pixmap is painted on each call; nothing is cached.
    if (m_systemItem == SystemItem::Compose || m_systemItem == SystemItem::Refresh)
        return drawnIcon(m_systemItem);
    return {};
}

void BarButtonItem::setStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::trigger()
{
    if (m_enabled)
        emit triggered();
}
