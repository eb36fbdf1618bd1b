/*
 * Builds user records from parser callbacks: the first object opened becomes the user map, the
 * second the nested status map, and each value goes to whichever of them is innermost open. Ending
 * the status nests it under the user. Ending the user delivers it, unless it carried the cursor
 * key, in which case it is stamped and kept open.
 */
#include "UserAssembler.h"

#include "RecordKeys.h"

UserAssembler::UserAssembler(ServiceRequestType requestType)
    : RecordAssembler(requestType)
{
}

void UserAssembler::startDictionaryWithKey(const QString &)
{
    if (!m_user) {
        m_user.emplace();
        m_userHasCursor = false;
    } else if (!m_status) {
        m_status.emplace();
    }
}

void UserAssembler::endDictionary()
{
    if (m_status) {
        QVariantMap status = std::move(*m_status);
        m_status.reset();
        if (m_user)
            m_user->insert(RecordKeys::status(), QVariant(status));
        return;
    }
    if (!m_user)
        return;
    if (m_userHasCursor) {
        stamp(*m_user); // the outer object of a paged listing stays open
        return;
    }
    QVariantMap user = std::move(*m_user);
    m_user.reset();
    deliver(std::move(user));
}

void UserAssembler::startArrayWithKey(const QString &) {}

void UserAssembler::endArray() {}

void UserAssembler::addValue(const QVariant &value, const QString &key)
{
    if (m_status) {
        m_status->insert(key, value);
        if (m_user && RecordKeys::isCopiedStatusField(key))
            m_user->insert(key, value);
        return;
    }
    if (m_user) {
        m_user->insert(key, value);
        if (key == RecordKeys::nextCursor())
            m_userHasCursor = true;
    }
}
