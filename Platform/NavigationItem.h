#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "BarButtonItem.h"

// What the navigation bar shows while its screen is on top: a title, the
// items of the left and right slots, and whether the back button is hidden.
// The bar button items are not owned here; their owner is usually the screen.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Text of the back button that the NEXT screen shows; empty means this
    // item's title (or "Back" when that is empty too).
    QString backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(const QString &title);

    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);

    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    QString m_title;
    QString m_backButtonTitle;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    bool m_hidesBackButton = false;
};
