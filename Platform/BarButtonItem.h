#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// A button of the navigation bar: either a titled button or one of the system
// items. NavigationBar shows it as a tool button and calls trigger() on click.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    enum class SystemItem { None, Add, Edit, Done, Cancel, Compose, Refresh };
    enum class Style { Plain, Bordered, Done };

    explicit BarButtonItem(QString title, QObject *parent = nullptr);
    explicit BarButtonItem(SystemItem item, QObject *parent = nullptr);

    SystemItem systemItem() const { return m_systemItem; }

    // The text shown; for system items it follows the item ("+", "Edit"...).
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Compose and Refresh are drawn as small pictures.
    QIcon icon() const;

    Style style() const { return m_style; }
    void setStyle(Style style);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

public slots:
    // Emits triggered() when the item is enabled.
    void trigger();

signals:
    void triggered();
    void changed();

private:
    static QString systemTitle(SystemItem item);

    SystemItem m_systemItem = SystemItem::None;
    QString m_title;
    Style m_style = Style::Bordered;
    bool m_enabled = true;
};
