/*
 * A TimelineCell variant that changes only its background and pressed pictures and its name, text
 * and date colours. Its static identifier() keys the base cell in the constructor.
 */
#pragma once

#include "TimelineCell.h"

// The Home row: light text on dark rows.
class MyCell : public TimelineCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("MyCell"); }

    explicit MyCell(QWidget *parent = nullptr);

    QString backgroundPictureName() const override { return QStringLiteral("the_black"); }
    QString pressedPictureName() const override { return QStringLiteral("black_push_up"); }
    QColor defaultTextColour() const override { return QColor(Qt::white); }
    QColor nameColour() const override { return QColor(Qt::white); }
    QColor dateColour() const override { return QColor(0xb0, 0xb4, 0xba); }
};
