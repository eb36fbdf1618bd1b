/*
 * Builds one map per message. The first object opened is the message, and later nested objects
 * become sender or recipient maps. Closing the innermost open map either files it into the message
 * or, for the message itself, delivers it. Arrays are not tracked.
 */
#include "MessageAssembler.h"

#include "RecordKeys.h"

MessageAssembler::MessageAssembler(ServiceRequestType requestType)
    : RecordAssembler(requestType)
{
}

void MessageAssembler::startDictionaryWithKey(const QString &key)
{
    // Example: {"id":1,"sender":{…},"recipient":{…}} opens the message, then the sender, then the
    // recipient, each closing back into the message.
    if (!m_message)
        m_message.emplace();
    else if (key == RecordKeys::sender())
        m_sender.emplace();
    else
        m_recipient.emplace();
}

void MessageAssembler::endDictionary()
{
    if (m_sender) {
        QVariantMap sender = std::move(*m_sender);
        m_sender.reset();
        if (m_message)
            m_message->insert(RecordKeys::sender(), QVariant(sender));
    } else if (m_recipient) {
        QVariantMap recipient = std::move(*m_recipient);
        m_recipient.reset();
        if (m_message)
            m_message->insert(RecordKeys::recipient(), QVariant(recipient));
    } else if (m_message) {
        QVariantMap message = std::move(*m_message);
        m_message.reset();
        deliver(std::move(message));
    }
}

void MessageAssembler::startArrayWithKey(const QString &) {}

void MessageAssembler::endArray() {}

void MessageAssembler::addValue(const QVariant &value, const QString &key)
{
    if (m_sender)
        m_sender->insert(key, value);
    else if (m_recipient)
        m_recipient->insert(key, value);
    else if (m_message)
        m_message->insert(key, value);
}
