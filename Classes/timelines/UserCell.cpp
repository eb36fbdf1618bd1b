/*
 * Makes the row under its reuse identifier and runs its setup immediately.
 */
#include "UserCell.h"

UserCell::UserCell(QWidget *parent)
    : TimelineCell(identifier(), parent)
{
    awakeFromNib();
}
