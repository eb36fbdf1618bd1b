#pragma once

#include <QObject>

// Statuses deleted during this run, announced to every list that may hold
// them (Home, Mentions, Favorites, a user's own tweets), so that a deleted
// entry leaves the screens and their cache files at once.
class StatusDeletions : public QObject
{
    Q_OBJECT
public:
    static StatusDeletions &shared();

    void announce(qint64 statusId);

signals:
    void statusDeleted(qint64 statusId);

private:
    StatusDeletions() = default;
};
