#pragma once

#include "TimelineCell.h"

// The row of search results and of the near-by list: dark text on green.
class SearchCell2 : public TimelineCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("searchCell2"); }

    explicit SearchCell2(QWidget *parent = nullptr);

    QString backgroundPictureName() const override { return QStringLiteral("the_green"); }
    QString pressedPictureName() const override { return QStringLiteral("green_up_push"); }
    // Dark text on the light green rows.
    QColor defaultTextColour() const override { return QColor(0x1f, 0x33, 0x1f); }
    QColor nameColour() const override { return QColor(0x10, 0x22, 0x10); }
    QColor dateColour() const override { return QColor(0x4a, 0x66, 0x4a); }
};
