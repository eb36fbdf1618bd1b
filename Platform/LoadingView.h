#pragma once

#include <QPointer>
#include <QWidget>

class ActivitySpinner;
class QLabel;

// The cover shown over a screen during long work: the screen dimmed, a rounded
// box in the middle with a spinner and a line of text. It follows its parent's
// size while shown.
class LoadingView : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    // Becomes a child of `widget` (when it is not already), covers it and
    // shows itself on top.
    void showOver(QWidget *widget);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRect boxRect() const;

    ActivitySpinner *m_spinner = nullptr;
    QLabel *m_label = nullptr;
    QPointer<QWidget> m_watched;
};
