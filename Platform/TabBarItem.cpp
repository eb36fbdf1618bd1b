/*
 * Holds one tab's title, icon and badge and emits changed on updates; unchanged titles and badges
 * emit nothing, while setIcon always emits.
 */
#include "TabBarItem.h"

TabBarItem::TabBarItem(QObject *parent)
    : QObject(parent)
{
}

void TabBarItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void TabBarItem::setIcon(const QIcon &icon)
{
    m_icon = icon;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString &badge)
{
    if (badge == m_badgeValue)
        return;
    m_badgeValue = badge;
    emit changed();
}
