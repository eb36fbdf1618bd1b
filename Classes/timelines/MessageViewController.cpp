#include "MessageViewController.h"

#include "MessageCell.h"
#include "OAuthServiceClient.h"
#include "RecordValue.h"
#include "TableView.h"
#include "TimelineRowHeight.h"

MessageViewController::MessageViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void MessageViewController::directMessagesReceived(const QVariantList &records, const QString &)
{
    handleReply(records);
}

void MessageViewController::statusesReceived(const QVariantList &, const QString &)
{
}

QString MessageViewController::rowReuseIdentifier() const
{
    return MessageCell::identifier();
}

TimelineCell *MessageViewController::makeRowCell(TableView *tableView) const
{
    return new MessageCell(tableView);
}

QString MessageViewController::rowName(const QVariantMap &entry) const
{
    if (m_inBox)
        return TimelineViewController::rowName(entry);
    const QVariant recipient = entry.value(QStringLiteral("recipient")).toMap().value(QStringLiteral("screen_name"));
    return tr("To: %1").arg(RecordValue::text(recipient));
}

int MessageViewController::fixedRowHeight(int) const
{
    return TimelineRowHeight::kLoadMoreRow;
}

void MessageViewController::requestFirstLoad(OAuthServiceClient &engine)
{
    engine.getDirectMessagesSinceID(0, 0, 1, kPageSize);
}

void MessageViewController::requestRefresh(OAuthServiceClient &engine, qint64)
{
    engine.getDirectMessagesSinceID(0, 0, 0, kPageSize);
}

void MessageViewController::requestGapFill(OAuthServiceClient &engine, int page)
{
    engine.getDirectMessagesSinceID(0, 0, page, kPageSize);
}

void MessageViewController::requestLoadMore(OAuthServiceClient &engine, qint64 maxId)
{
    engine.getDirectMessagesSinceID(0, maxId, 0, kPageSize);
}
