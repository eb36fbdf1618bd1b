#pragma once

#include "TableViewCell.h"

// The title row at the top of a section of the lists screen ("My List",
// "My Subscriptions"); it cannot be chosen or deleted.
class ListSectionHeaderCell : public TableViewCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier;
    static constexpr int kHeight = 26;

    explicit ListSectionHeaderCell(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
