/*
 * Builds status records from streamed JSON parse events. m_open tracks the open containers,
 * m_depth the object nesting, m_status the record being built and m_inner the nested object inside
 * it. When a nested object closes, it is stored on the status as geo if it has a type key, and as
 * user otherwise. When the status closes, it is delivered unless its type is Polygon.
 */
#include "StatusAssembler.h"

#include "RecordKeys.h"
#include "RecordValue.h"

StatusAssembler::StatusAssembler(ServiceRequestType requestType)
    : RecordAssembler(requestType)
{
}

void StatusAssembler::startDictionaryWithKey(const QString &)
{
    // An object opening directly inside a wrapping array drops any partly built status, so each
    // element starts a fresh record.
    if (!m_open.isEmpty() && m_open.constLast() == Container::RecordArray) {
        // What the wrapper opened is no record: this element is.
        m_status.reset();
        m_inner.reset();
    }
    m_open.append(Container::Object);
    ++m_depth;
    if (!m_status) {
        m_status.emplace();
        m_statusDepth = m_depth;
        m_statusHasDate = false;
    }
    if (!m_inner)
        m_inner.emplace();
}

void StatusAssembler::endDictionary()
{
    if (!m_open.isEmpty())
        m_open.removeLast();
    if (m_depth > 0)
        --m_depth;
    if (m_inner) {
        QVariantMap inner = std::move(*m_inner);
        m_inner.reset();
        if (m_status) {
            const QString &key = inner.contains(RecordKeys::type()) ? RecordKeys::geo() : RecordKeys::user();
            setOnStatus(key, QVariant(inner));
        }
        return;
    }
    if (!m_status)
        return;
    QVariantMap status = std::move(*m_status);
    m_status.reset();
    if (RecordValue::text(status.value(RecordKeys::type())) == QLatin1String("Polygon"))
        return;
    deliver(std::move(status));
}

void StatusAssembler::startArrayWithKey(const QString &key)
{
    // Only an array opened directly inside the outermost object, under the lists or statuses key,
    // counts as a wrapper; deeper arrays are plain.
    const bool wrapped = m_open.size() == 1 && m_open.constFirst() == Container::Object
        && (key == RecordKeys::lists() || key == RecordKeys::statuses());
    m_open.append(wrapped ? Container::RecordArray : Container::Array);
}

void StatusAssembler::endArray()
{
    if (!m_open.isEmpty())
        m_open.removeLast();
}

void StatusAssembler::setOnStatus(const QString &key, const QVariant &value)
{
    if (key == RecordKeys::createdAt())
        m_statusHasDate = true;
    m_status->insert(key, value);
}

void StatusAssembler::addValue(const QVariant &value, const QString &key)
{
    // With no inner object open, values go straight onto the status; with neither object open,
    // they are dropped.
    if (!m_inner) {
        if (m_status)
            setOnStatus(key, value);
        return;
    }
    m_inner->insert(key, value);
    if (!m_status)
        return;
    // The status's own fields always reach it, also those sent before the
    // nested "user" object that land in "user" as well; of the dates, the
    // first one seen.
    const bool firstDate = key == RecordKeys::createdAt() && !m_statusHasDate;
    if (m_depth == m_statusDepth || RecordKeys::isCopiedStatusField(key) || firstDate)
        setOnStatus(key, value);
}
