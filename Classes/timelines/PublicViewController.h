#pragma once

#include "TimelineViewController.h"

// The public timeline: the service's newest public entries, unsigned, with
// no since id, badge or cache. Load more pages back by maximum id.
class PublicViewController : public TimelineViewController
{
    Q_OBJECT
public:
    // The purpose that shows the public timeline; any other shows nothing.
    static constexpr int kPublicTimeline = 2;

    explicit PublicViewController(QWidget *parent = nullptr);

    using TimelineViewController::prepare;
    void prepare(int purpose);
    int currentPurpose() const { return m_currentPurpose; }

protected:
    ServiceClient *makeClient(TimelineFeed &feed) override;
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
    bool refreshReplacesList(bool) const override { return true; }
    QString selectionTag() const override { return QStringLiteral("public"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    int numberOfSections() const override { return m_currentPurpose == kPublicTimeline ? 3 : 0; }
    int rowHeightBase() const override;
    bool endScrollAnimated() const override { return true; }

private:
    int m_currentPurpose = 0;
};
