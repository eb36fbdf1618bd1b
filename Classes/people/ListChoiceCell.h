#pragma once

#include "TableViewCell.h"

// A row of the list-choice panel: the list's name in white at 80 %
// opacity on the panel's dark ground, with a disclosure mark.
class ListChoiceCell : public TableViewCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier;

    explicit ListChoiceCell(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
