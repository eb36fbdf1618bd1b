#pragma once

#include "TimelineViewController.h"

// The Mentions tab: the entries that mention the account, cached in
// "mentions.db".
class MentionsViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit MentionsViewController(QWidget *parent = nullptr);

    // Also moves the page counter on, so a later Gap fill starts further on.
    void loadMore() override;

protected:
    std::optional<Counting> counting() const override
    {
        return Counting{QStringLiteral("mentionsSinceID"), QStringLiteral("mentions.db")};
    }
    QString selectionTag() const override { return QStringLiteral("mention"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    std::optional<QColor> newEntryColour() const override;
    QColor normalColour() const override;
    bool deselectsChosenRow() const override { return false; }
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    QString requestGapFill(ServiceClient &client, int page) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
};
