#pragma once

#include "TableViewCell.h"

// The fixed rows of a timeline: the reload row above the entries and the
// load-more row below them.
class TimelineActionCell : public TableViewCell
{
    Q_OBJECT
public:
    enum class Kind { Reload, LoadMore };

    static QString identifier(Kind kind);

    explicit TimelineActionCell(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
