#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "BarButtonItem.h"
#include "NavigationItem.h"
class QLabel;
class QToolButton;

// The bar above a navigation stack: the top screen's title in the middle, the
// back button (or the left item) on the left, the right item on the right.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    enum class BarStyle { Default, Black };

    explicit NavigationBar(QWidget *parent = nullptr);

    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style);

    // Shows `item`; a non-empty `backTitle` shows a back button with that text
    // unless the item hides it or has a left item.
    void setTopItem(NavigationItem *item, const QString &backTitle);
    NavigationItem *topItem() const { return m_item; }

    QString titleText() const;
    QString backButtonText() const;
    bool isBackButtonShown() const;
    // The buttons, for keyboard access and tests.
    QToolButton *backButton() const { return m_back; }
    QToolButton *leftButton() const { return m_left; }
    QToolButton *rightButton() const { return m_right; }

    QSize sizeHint() const override;

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layoutContents();
    static void applyItem(QToolButton *button, BarButtonItem *item);
    void updateButtonStyle();

    BarStyle m_style = BarStyle::Default;
    QPointer<NavigationItem> m_item;
    QString m_backTitle;
    QLabel *m_title = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_left = nullptr;
    QToolButton *m_right = nullptr;
    QPointer<BarButtonItem> m_leftItem;
    QPointer<BarButtonItem> m_rightItem;
    QList<QMetaObject::Connection> m_connections;
};
