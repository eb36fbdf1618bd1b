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
    QColor defaultTextColour() const override { return QColor(0x1f, 0x33, 0x1a); }
    QColor nameColour() const override { return QColor(0x17, 0x2a, 0x12); }
    QColor dateColour() const override { return QColor(0x4f, 0x6b, 0x45); }
};
