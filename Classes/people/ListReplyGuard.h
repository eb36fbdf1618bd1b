#pragma once

#include <QSet>
#include <QString>

// Which list replies a lists section may show. Only the replies of reads
// replace a section; a read that may have been answered before a change
// (a deletion or an unsubscription) under way at the time it was sent, or
// sent before it, is stale and dropped, so a removed row does not come
// back. Reads sent after every change has ended are shown again, lists
// created later among them.
class ListReplyGuard
{
public:
    void readSent(const QString &identifier);
    void changeSent(const QString &identifier);
    // A request's reply (or failure) has been handled.
    void ended(const QString &identifier);
    bool accepts(const QString &identifier) const;
    bool changing() const { return !m_changes.isEmpty(); }
    // True once any change has been sent on this screen.
    bool changed() const { return m_changed; }

private:
    QSet<QString> m_reads;
    QSet<QString> m_stale;
    QSet<QString> m_changes;
    bool m_changed = false;
};
