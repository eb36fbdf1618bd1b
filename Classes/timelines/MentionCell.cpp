/*
 * Builds the cell under its reuse identifier, then finishes it with awakeFromNib().
 */
#include "MentionCell.h"

MentionCell::MentionCell(QWidget *parent)
    : TimelineCell(identifier(), parent)
{
    awakeFromNib();
}
