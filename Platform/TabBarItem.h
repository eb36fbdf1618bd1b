#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// What a TabBarController shows for one of its screens: a title, an icon and
// an optional badge text (an empty text shows no badge).
class TabBarItem : public QObject
{
    Q_OBJECT
public:
    explicit TabBarItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);

    QString badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &badge);

signals:
    void changed();

private:
    QString m_title;
    QIcon m_icon;
    QString m_badgeValue;
};
