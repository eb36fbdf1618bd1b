#pragma once

#include "TimelineViewController.h"

// One user's tweets (mode 0) or favorites (mode 1), signed with the open
// account's token. No since id, badge or cache; pages join by id.
class MultiViewController : public TimelineViewController
{
    Q_OBJECT
public:
    enum Mode { Tweets = 0, Favorites = 1 };

    explicit MultiViewController(QWidget *parent = nullptr);

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    // First load of the mode.
    using TimelineViewController::prepare;
    void prepare(int mode);
    int currentPurpose() const { return m_currentPurpose; }

protected:
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
    // Favorites start again from page 1 on a refresh.
    bool refreshReplacesList(bool) const override { return m_currentPurpose == Favorites; }
    QVariantList mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const override;
    bool orderedById() const override { return m_currentPurpose == Tweets; }
    QString selectionTag() const override { return QStringLiteral("home"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    bool endScrollAnimated() const override { return true; }

private:
    QString m_username;
    int m_currentPurpose = Tweets;
    int m_currentPage = 1;
};
