#pragma once

#include "RecordAssembler.h"

#include <optional>

// Assembles MessageRecords: the message M with its "sender" and "recipient"
// user maps. A nested object under the key "sender" is the sender; any other
// nested object is taken as the recipient.
class MessageAssembler final : public RecordAssembler
{
public:
    explicit MessageAssembler(ServiceRequestType requestType);

    void startDictionaryWithKey(const QString &key) override;
    void endDictionary() override;
    void startArrayWithKey(const QString &key) override;
    void endArray() override;
    void addValue(const QVariant &value, const QString &key) override;

private:
    std::optional<QVariantMap> m_message;
    std::optional<QVariantMap> m_sender;
    std::optional<QVariantMap> m_recipient;
};
