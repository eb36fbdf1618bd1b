#pragma once

#include "TableViewCell.h"

#include <QVariantMap>

// A row of the trend list: the trend's name on a plain row. It keeps the
// trend it shows.
class TrendCell : public TableViewCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("trendCell"); }

    explicit TrendCell(QWidget *parent = nullptr);

    QVariantMap myDic() const { return m_myDic; }
    void setMyDic(const QVariantMap &trend);
    QString trendText() const;

private:
    QVariantMap m_myDic;
};
