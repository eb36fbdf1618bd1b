#pragma once

#include "TimelineCell.h"

// The row of search results.
class SearchCell2 : public TimelineCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("searchCell2"); }

    explicit SearchCell2(QWidget *parent = nullptr);

    QString backgroundPictureName() const override { return QStringLiteral("the_green"); }
    QString pressedPictureName() const override { return QStringLiteral("green_up_push"); }
    QColor defaultTextColour() const override { return QColor(Qt::white); }
    QColor nameColour() const override { return QColor(Qt::white); }
    QColor dateColour() const override { return QColor(0xd0, 0xd8, 0xe0); }
};
