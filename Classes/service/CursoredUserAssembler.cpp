/*
 * Splits a user listing's parse events. Events inside the top-level "users" array, or anywhere in
 * a reply that is not an object, go to an embedded user assembler. Plain values at the listing's
 * first level collect into one map. A depth count decides where each event belongs, and
 * m_listDepth marks the open "users" array.
 */
#include "CursoredUserAssembler.h"

CursoredUserAssembler::CursoredUserAssembler(ServiceRequestType requestType)
    : RecordAssembler(requestType)
    , m_users(requestType)
{
    // Each user the inner assembler completes is passed straight on as this assembler's record.
    m_users.setRecordCallback([this](const QVariantMap &user) {
        QVariantMap record = user;
        deliver(std::move(record));
    });
}

bool CursoredUserAssembler::forwarding() const
{
    // Example: in {"users":[{"id":1}]} the user object opens at depth 2, above m_listDepth 1, so
    // its events forward.
    return !m_wrapped || (m_listDepth >= 0 && m_depth > m_listDepth);
}

void CursoredUserAssembler::startDictionaryWithKey(const QString &key)
{
    if (m_depth == 0)
        m_wrapped = true;
    else if (forwarding())
        m_users.startDictionaryWithKey(key);
    ++m_depth;
}

void CursoredUserAssembler::endDictionary()
{
    --m_depth;
    if (m_wrapped && m_depth == 0) {
        // A top-level object without "next_cursor" delivers no listing record.
        if (m_listing.contains(QStringLiteral("next_cursor")))
            deliver(std::move(m_listing));
        m_listing.clear();
        return;
    }
    if (forwarding())
        m_users.endDictionary();
}

void CursoredUserAssembler::startArrayWithKey(const QString &key)
{
    if (m_wrapped && m_depth == 1 && key == QLatin1String("users"))
        m_listDepth = m_depth;
    else if (forwarding())
        m_users.startArrayWithKey(key);
    ++m_depth;
}

void CursoredUserAssembler::endArray()
{
    --m_depth;
    if (m_wrapped && m_depth == m_listDepth) {
        m_listDepth = -1;
        return;
    }
    if (forwarding())
        m_users.endArray();
}

void CursoredUserAssembler::addValue(const QVariant &value, const QString &key)
{
    if (forwarding())
        m_users.addValue(value, key);
    else if (m_wrapped && m_depth == 1)
        m_listing.insert(key, value);
}
