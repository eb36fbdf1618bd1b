#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The spinning wheel of spokes that says "busy". It turns only while shown
// and running.
class ActivitySpinner : public QWidget
{
    Q_OBJECT
public:
    explicit ActivitySpinner(QWidget *parent = nullptr);

    bool isAnimating() const { return m_running; }
    void startAnimating();
    void stopAnimating();

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    QTimer m_timer;
    QColor m_color = Qt::white;
    int m_step = 0;
    bool m_running = false;
};
