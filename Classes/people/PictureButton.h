#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

// A button drawn with a picture of the application's resources, and
// another picture while it is held down. The names of the pictures it shows
// are kept, so the state they stand for can be read back.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    // Names under ":/images/" ("follow.png").
    void setPictures(const QString &normal, const QString &highlighted);
    QString normalPicture() const { return m_normalName; }
    QString highlightedPicture() const { return m_highlightedName; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_normalName;
    QString m_highlightedName;
    QPixmap m_normal;
    QPixmap m_highlighted;
};
