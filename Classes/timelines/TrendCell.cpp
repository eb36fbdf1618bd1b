/*
 * Shows a trend record's name as the row's text and keeps the whole record, which myDic hands back
 * later.
 */
#include "TrendCell.h"

#include "RecordValue.h"

#include <QLabel>

TrendCell::TrendCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(), parent)
{
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

void TrendCell::setMyDic(const QVariantMap &trend)
{
    m_myDic = trend;
    textLabel()->setText(RecordValue::text(trend.value(QStringLiteral("name"))));
}

QString TrendCell::trendText() const
{
    return textLabel()->text();
}
