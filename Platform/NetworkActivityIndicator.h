#pragma once

#include <QObject>

// The process-wide "network is busy" flag that the window shows as a small
// spinner. show()/hide() count nested uses; setVisible() sets the flag
// directly, as the handset's flag does, and resets the count.
class NetworkActivityIndicator : public QObject
{
    Q_OBJECT
public:
    static NetworkActivityIndicator &shared();

    void show();
    // Never goes below zero.
    void hide();
    void setVisible(bool visible);
    bool isVisible() const { return m_count > 0; }
    int count() const { return m_count; }

signals:
    void visibleChanged(bool visible);

private:
    NetworkActivityIndicator() = default;
    void setCount(int count);

    int m_count = 0;
};
