/*
 * Tracks outstanding read and change requests by identifier, marking a read stale once a change
 * overlaps it. For example, read A is sent, then change C: A is stale. Read B sent while C is
 * outstanding is stale too. After C ends, a new read D is accepted.
 */
#include "ListReplyGuard.h"

void ListReplyGuard::readSent(const QString &identifier)
{
    if (identifier.isEmpty())
        return;
    m_reads.insert(identifier);
    if (changing())
        m_stale.insert(identifier);
}

void ListReplyGuard::changeSent(const QString &identifier)
{
    m_changed = true;
    // Reads still on their way may be answered before the change.
    m_stale.unite(m_reads);
    if (!identifier.isEmpty())
        m_changes.insert(identifier);
}

void ListReplyGuard::ended(const QString &identifier)
{
    m_reads.remove(identifier);
    // Removes the identifier from all three sets, so changing() turns false once the last change
    // has ended.
    m_stale.remove(identifier);
    m_changes.remove(identifier);
}

bool ListReplyGuard::accepts(const QString &identifier) const
{
    // Unknown identifiers are rejected too, so a reply is shown only for a read that is still
    // outstanding and was never overlapped by a change.
    return m_reads.contains(identifier) && !m_stale.contains(identifier);
}
