/*
 * Creates the row under its reuse identifier, then runs awakeFromNib.
 */
#include "SearchCell.h"

SearchCell::SearchCell(QWidget *parent)
    : TimelineCell(identifier(), parent)
{
    awakeFromNib();
}
