/*
 * Declares a timeline row for a user's tweets and favorites. It supplies its own background and
 * pressed pictures, white body and name text, and a paler date colour, all as overrides for the
 * base cell to read.
 */
#pragma once

#include "TimelineCell.h"

// The row of a user's tweets and favorites.
class UserCell : public TimelineCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("userCell"); }

    explicit UserCell(QWidget *parent = nullptr);

    QString backgroundPictureName() const override { return QStringLiteral("the_darkBlue"); }
    QString pressedPictureName() const override { return QStringLiteral("darkBlue_up_push"); }
    QColor defaultTextColour() const override { return QColor(Qt::white); }
    QColor nameColour() const override { return QColor(Qt::white); }
    QColor dateColour() const override { return QColor(0xd0, 0xd8, 0xe0); }
};
