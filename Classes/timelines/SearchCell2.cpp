/*
 * Creates the green row under its identifier, then runs awakeFromNib.
 */
#include "SearchCell2.h"

SearchCell2::SearchCell2(QWidget *parent)
    : TimelineCell(identifier(), parent)
{
    awakeFromNib();
}
