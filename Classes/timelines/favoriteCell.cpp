/*
 * Makes the row under its reuse identifier and runs its setup immediately.
 */
#include "favoriteCell.h"

favoriteCell::favoriteCell(QWidget *parent)
    : TimelineCell(identifier(), parent)
{
    awakeFromNib();
}
