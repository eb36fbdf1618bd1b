/*
 * Each setter stores a new value and emits changed() only when it differs from the old one, so a
 * listener such as the navigation controller's updateBar runs once per real change.
 */
#include "NavigationItem.h"

#include "BarButtonItem.h"

NavigationItem::NavigationItem(QObject *parent)
    : QObject(parent)
{
}

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setBackButtonTitle(const QString &title)
{
    if (title == m_backButtonTitle)
        return;
    m_backButtonTitle = title;
    emit changed();
}

// Bar button items are compared by pointer, so a different item with the same content still emits
// changed().
void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    if (item == m_left)
        return;
    m_left = item;
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    if (item == m_right)
        return;
    m_right = item;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    emit changed();
}
