/*
 * Builds the cell under its reuse identifier, then finishes it with awakeFromNib().
 */
#include "MyCell.h"

MyCell::MyCell(QWidget *parent)
    : TimelineCell(identifier(), parent)
{
    awakeFromNib();
}
