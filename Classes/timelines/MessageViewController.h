#pragma once

#include "TimelineViewController.h"

// The Messages tab: the account's direct messages, cached in "message.db".
class MessageViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit MessageViewController(QWidget *parent = nullptr);

    OAuthServiceClient *messageEngine() const { return engine(); }

    // true labels rows with the sender, false with "To: " and the recipient.
    bool inBox() const { return m_inBox; }
    void setInBox(bool inBox) { m_inBox = inBox; }

    void directMessagesReceived(const QVariantList &records, const QString &identifier) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;

protected:
    QString sinceIdKeyPrefix() const override { return QStringLiteral("messageSinceID"); }
    QString cacheFileName() const override { return QStringLiteral("message.db"); }
    QString selectionTag() const override { return QStringLiteral("message"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    std::optional<QColor> newEntryColour() const override { return QColor(Qt::yellow); }
    QColor normalColour() const override { return QColor(Qt::white); }
    QString authorKey() const override { return QStringLiteral("sender"); }
    QString rowName(const QVariantMap &entry) const override;
    int fixedRowHeight(int section) const override;
    void requestFirstLoad(OAuthServiceClient &engine) override;
    void requestRefresh(OAuthServiceClient &engine, qint64 sinceId) override;
    void requestGapFill(OAuthServiceClient &engine, int page) override;
    void requestLoadMore(OAuthServiceClient &engine, qint64 maxId) override;

private:
    bool m_inBox = true;
};
