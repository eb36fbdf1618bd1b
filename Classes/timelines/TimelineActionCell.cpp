/*
 * Builds the fixed Reload and Load more rows: each kind has its own reuse identifier, a centred
 * bold caption and gray selection.
 */
#include "TimelineActionCell.h"

#include <QLabel>

QString TimelineActionCell::identifier(Kind kind)
{
    // Any kind other than Reload maps to the load-more identifier.
    return kind == Kind::Reload ? QStringLiteral("reloadCell") : QStringLiteral("loadMoreCell");
}

TimelineActionCell::TimelineActionCell(Kind kind, QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(kind), parent)
    , m_kind(kind)
{
    textLabel()->setAlignment(Qt::AlignCenter);
    textLabel()->setText(kind == Kind::Reload ? tr("Reload") : tr("Load older tweets"));
    QFont font = textLabel()->font();
    font.setBold(true);
    textLabel()->setFont(font);
    setSelectionStyle(SelectionStyle::Gray);
}
