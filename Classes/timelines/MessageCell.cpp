/*
 * Builds the cell under its reuse identifier, then finishes it with awakeFromNib().
 */
#include "MessageCell.h"

MessageCell::MessageCell(QWidget *parent)
    : TimelineCell(identifier(), parent)
{
    awakeFromNib();
}
