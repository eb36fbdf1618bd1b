#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QToolButton;

// The bubble above a chosen annotation: an optional picture at the left, the
// title and the subtitle, and an optional detail button at the right.
class MapCalloutView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kArrowHeight = 10;
    static constexpr int kMaxTextWidth = 220;

    explicit MapCalloutView(QWidget *parent = nullptr);

    void setContents(const QString &title, const QString &subtitle, const QPixmap &leftImage, bool detailButton);
    QString title() const;
    QString subtitle() const;
    QToolButton *detailButton() const { return m_detailButton; }
    bool hasLeftImage() const;

    // Places the bubble so that its arrow's tip is at `tip` (parent's coordinates).
    void pointAt(const QPoint &tip);

signals:
    void detailButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_image = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_detailButton = nullptr;
};
