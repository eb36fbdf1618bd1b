/*
 * A TimelineCell variant that changes only its background and pressed pictures and its white name
 * and text colours. Its static identifier() keys the base cell and is the reuse identifier
 * MessageViewController returns.
 */
#pragma once

#include "TimelineCell.h"

// The row of Direct messages.
class MessageCell : public TimelineCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("messageCell"); }

    explicit MessageCell(QWidget *parent = nullptr);

    QString backgroundPictureName() const override { return QStringLiteral("the_darkGray"); }
    QString pressedPictureName() const override { return QStringLiteral("darkGray_up_push"); }
    QColor defaultTextColour() const override { return QColor(Qt::white); }
    QColor nameColour() const override { return QColor(Qt::white); }
    QColor dateColour() const override { return QColor(0xc0, 0xc4, 0xca); }
};
