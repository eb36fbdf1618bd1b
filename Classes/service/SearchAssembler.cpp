/*
 * Builds records from the parser's start, end and value callbacks, and the first container opened
 * decides the form. An object selects the object form: an object opened inside an array collects
 * one result, fields outside arrays collect in the outer record, and each is delivered when its
 * object ends. An array selects the status-array form, which keeps a stack of frames. There,
 * objects directly inside the reply's array are finished as statuses, and deeper containers become
 * values of their parent frame. When the reply's array closes, a record holding the largest status
 * id follows, but only if at least one status was seen.
 */
#include "SearchAssembler.h"

#include "RecordKeys.h"

SearchAssembler::SearchAssembler(ServiceRequestType requestType)
    : RecordAssembler(requestType)
{
}

void SearchAssembler::startDictionaryWithKey(const QString &key)
{
    if (m_form == Form::Unknown)
        m_form = Form::Object;
    if (m_form == Form::StatusArray) {
        startFrame(key, false);
        return;
    }
    // Only the first object opened inside an array starts a result, and the outer record is made
    // only once, so an open record is never replaced.
    if (m_inArray) {
        if (!m_result)
            m_result.emplace();
    } else if (!m_outer) {
        m_outer.emplace();
    }
}

void SearchAssembler::endDictionary()
{
    if (m_form == Form::StatusArray) {
        endFrame();
        return;
    }
    // Ending inside an array finishes the result; otherwise it finishes the outer record. An
    // object that never got a record delivers nothing.
    std::optional<QVariantMap> &ending = m_inArray ? m_result : m_outer;
    if (!ending)
        return;
    QVariantMap record = std::move(*ending);
    ending.reset();
    deliver(std::move(record));
}

void SearchAssembler::startArrayWithKey(const QString &key)
{
    if (m_form == Form::Unknown)
        m_form = Form::StatusArray;
    if (m_form == Form::StatusArray) {
        startFrame(key, true);
        return;
    }
    m_inArray = true;
}

void SearchAssembler::endArray()
{
    if (m_form == Form::StatusArray) {
        endFrame();
        return;
    }
    m_inArray = false;
}

void SearchAssembler::addValue(const QVariant &value, const QString &key)
{
    if (m_form == Form::StatusArray) {
        // With only the reply's array open, a value stands outside any status and is dropped.
        if (m_frames.size() < 2)
            return;
        Frame &top = m_frames.last();
        if (!top.array) {
            top.map.insert(key, value);
            return;
        }
        // The first plain value of an array comes under the array's key and
        // belongs to the object holding the array.
        Frame &holder = m_frames[m_frames.size() - 2];
        if (!holder.array)
            holder.map.insert(key, value);
        return;
    }
    if (m_result)
        m_result->insert(key, value);
    else if (m_outer)
        m_outer->insert(key, value);
}

void SearchAssembler::startFrame(const QString &key, bool array)
{
    Frame frame;
    frame.key = key;
    frame.array = array;
    m_frames.append(std::move(frame));
}

void SearchAssembler::endFrame()
{
    if (m_frames.isEmpty())
        return;
    Frame ending = m_frames.takeLast();
    if (m_frames.isEmpty()) {
        // The reply's array has ended: the outer fields follow its results
        // (an array without results gives no record, like "[]").
        if (!m_hasStatus)
            return;
        QVariantMap outer;
        outer.insert(RecordKeys::maxId(), m_maxId);
        deliver(std::move(outer));
        return;
    }
    // With one frame left, the one just closed stood directly in the reply's array, so it is a
    // whole status.
    if (!ending.array && m_frames.size() == 1) {
        deliverStatus(std::move(ending.map));
        return;
    }
    Frame &parent = m_frames.last();
    const QVariant value = ending.array ? QVariant(ending.list) : QVariant(ending.map);
    if (parent.array)
        parent.list.append(value);
    else if (!ending.array || !value.toList().isEmpty())
        parent.map.insert(ending.key, value);
}

void SearchAssembler::deliverStatus(QVariantMap &&status)
{
    const QVariantMap author = status.value(RecordKeys::user()).toMap();
    if (author.contains(RecordKeys::screenName()))
        status.insert(RecordKeys::fromUser(), author.value(RecordKeys::screenName()));
    for (const QString &key : {RecordKeys::profileImageUrl(), RecordKeys::location()}) {
        if (!status.contains(key) && author.contains(key))
            status.insert(key, author.value(key));
    }
    if (!status.contains(RecordKeys::fromUserId()) && author.contains(RecordKeys::id()))
        status.insert(RecordKeys::fromUserId(), author.value(RecordKeys::id()));
    // Ids 5, 9 and 7 leave m_maxId at 9; ids that do not convert count as 0.
    m_maxId = std::max(m_maxId, status.value(RecordKeys::id()).toLongLong());
    m_hasStatus = true;
    deliver(std::move(status));
}
