#pragma once

#include <QWidget>

class ActivitySpinner;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

// The rounded box over the sign-in page that says the service is being
// asked: 150 x 150, black at 0.8, a spinner and "Asking Twitter..". It
// fades in and out; fully transparent it lets the page take the clicks.
class SignInBlockerView : public QWidget
{
    Q_OBJECT
public:
    explicit SignInBlockerView(QWidget *parent = nullptr);

    static constexpr int kSide = 150;

    QLabel *label() const { return m_label; }
    ActivitySpinner *spinner() const { return m_spinner; }

    // 0 transparent .. 1 opaque, where the current fade ends.
    qreal targetOpacity() const { return m_target; }
    qreal opacity() const;
    // Animated when the screens animate, else at once.
    void fadeTo(qreal opacity);

    // Centres the box in the parent.
    void centre();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyOpacity(qreal opacity);

    QLabel *m_label = nullptr;
    ActivitySpinner *m_spinner = nullptr;
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    qreal m_target = 0.0;
};
