#include "SearchAssembler.h"

SearchAssembler::SearchAssembler(ServiceRequestType requestType)
    : RecordAssembler(requestType)
{
}

void SearchAssembler::startDictionaryWithKey(const QString &)
{
    if (m_inArray) {
        if (!m_result)
            m_result.emplace();
    } else if (!m_outer) {
        m_outer.emplace();
    }
}

void SearchAssembler::endDictionary()
{
    std::optional<QVariantMap> &ending = m_inArray ? m_result : m_outer;
    if (!ending)
        return;
    QVariantMap record = std::move(*ending);
    ending.reset();
    deliver(std::move(record));
}

void SearchAssembler::startArrayWithKey(const QString &)
{
    m_inArray = true;
}

void SearchAssembler::endArray()
{
    m_inArray = false;
}

void SearchAssembler::addValue(const QVariant &value, const QString &key)
{
    if (m_result)
        m_result->insert(key, value);
    else if (m_outer)
        m_outer->insert(key, value);
}
