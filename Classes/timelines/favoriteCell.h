/*
 * Declares a timeline row for the Favorites list. It supplies its own background and pressed
 * pictures and dark text, name and date colours, all as overrides for the base cell to read.
 */
#pragma once

#include "TimelineCell.h"

// The row of Favorites.
class favoriteCell : public TimelineCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("favoriteCell"); }

    explicit favoriteCell(QWidget *parent = nullptr);

    QString backgroundPictureName() const override { return QStringLiteral("the_lightBlue"); }
    QString pressedPictureName() const override { return QStringLiteral("lightBlue_up_push"); }
    QColor defaultTextColour() const override { return QColor(0x1d, 0x2b, 0x3a); }
    QColor nameColour() const override { return QColor(0x12, 0x1c, 0x28); }
    QColor dateColour() const override { return QColor(0x55, 0x6b, 0x80); }
};
