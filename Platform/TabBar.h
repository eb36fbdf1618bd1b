#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "TabBarItem.h"

// The strip of tabs at the bottom of a TabBarController: each tab shows its
// item's icon, title and badge. Pressing a tab emits tabClicked().
class TabBar : public QWidget
{
    Q_OBJECT
public:
    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<TabBarItem *> &items);
    int count() const { return int(m_items.size()); }

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    QRect tabRect(int index) const;
    int tabAt(const QPoint &pos) const;
    // The badge's rectangle of a tab; empty when the tab has no badge.
    QRect badgeRect(int index) const;

    QSize sizeHint() const override;

signals:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<QPointer<TabBarItem>> m_items;
    int m_current = -1;
};
