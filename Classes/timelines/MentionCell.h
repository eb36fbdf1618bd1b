/*
 * A TimelineCell variant that changes only its look: the background and pressed pictures and three
 * text colours. Its static identifier() keys the base cell in the constructor and is also the
 * reuse identifier MentionsViewController returns.
 */
#pragma once

#include "TimelineCell.h"

// The row of Mentions, friends, followers and list timelines.
class MentionCell : public TimelineCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("MentionCell"); }

    explicit MentionCell(QWidget *parent = nullptr);

    QString backgroundPictureName() const override { return QStringLiteral("the_white"); }
    QString pressedPictureName() const override { return QStringLiteral("whire_push_up"); }
    QColor defaultTextColour() const override { return QColor::fromRgbF(0.333, 0.333, 0.333); }
    QColor nameColour() const override { return QColor(0x20, 0x22, 0x26); }
    QColor dateColour() const override { return QColor(0x70, 0x76, 0x80); }
};
