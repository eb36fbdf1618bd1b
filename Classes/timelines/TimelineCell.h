#pragma once

#include "TableViewCell.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>

class QTimer;

// One entry row of a timeline: the author's picture at the left, the name in
// bold above the text, the time under it, over a full-row background picture
// that turns to the pressed picture for a second when the row is chosen.
// Subclasses give the pictures and colours of their screen kind.
class TimelineCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kPictureSize = 48;
    static constexpr int kHighlightMs = 1000;

    TimelineCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // Shared by every row, made once.
    static const QFont &nameFont();
    static const QFont &defaultTextFont();

    QImage cellImage() const { return m_cellImage; }
    void setCellImage(const QImage &image);
    QString cellName() const { return m_cellName; }
    void setCellName(const QString &name);
    QString cellTweet() const { return m_cellTweet; }
    void setCellTweet(const QString &text);
    QPixmap cellUp() const { return m_cellUp; }
    void setCellUp(const QPixmap &background);
    QString cellDate() const { return m_cellDate; }
    void setCellDate(const QString &date);

    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont &font);
    QColor textColour() const { return m_textColour; }
    void setTextColour(const QColor &colour);

    // True while the pressed picture shows.
    bool isShowingPressed() const { return m_showingPressed; }
    // The press highlight: the pressed picture, and the background again
    // after a second.
    void startTimer();
    void backup();

    // "the_black", "black_push_up", ...: pictures from the resources.
    virtual QString backgroundPictureName() const = 0;
    virtual QString pressedPictureName() const = 0;
    // The text colour a fresh row has.
    virtual QColor defaultTextColour() const = 0;
    virtual QColor nameColour() const = 0;
    virtual QColor dateColour() const = 0;

    // A resource picture by name, loaded once.
    static QPixmap artwork(const QString &name);

    // Where the parts go in a row of that width and height.
    static QRect pictureRect();
    static QRect nameRect(int width);
    static QRect textRect(int width, int height);
    // How much of a text column of `available` pixels holds whole lines of
    // `font` (at least one line): what the row shows of its text.
    static int wholeLinesHeight(const QFont &font, int available);
    static QRect dateRect(int width, int height);

protected:
    // Called by subclasses once their virtual functions answer.
    void awakeFromNib();
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_cellImage;
    QString m_cellName;
    QString m_cellTweet;
    QPixmap m_cellUp;
    QString m_cellDate;
    QFont m_textFont;
    QColor m_textColour;
    QPointer<QTimer> m_timer;
    bool m_showingPressed = false;
};
