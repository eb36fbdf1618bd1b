/*
 * Process-wide announcer of deleted statuses; a zero id is dropped.
 */
#include "StatusDeletions.h"

StatusDeletions &StatusDeletions::shared()
{
    static StatusDeletions deletions;
    return deletions;
}

void StatusDeletions::announce(qint64 statusId)
{
    if (statusId != 0)
        emit statusDeleted(statusId);
}
