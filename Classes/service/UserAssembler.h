#pragma once

#include "RecordAssembler.h"

#include <optional>

// Assembles UserRecords. The first object opens the user U, the next one the
// nested status S; the copy-list fields of S are copied up into U. A user map
// that carries "next_cursor" (a paged listing's outer object) is never
// delivered.
class UserAssembler final : public RecordAssembler
{
public:
    explicit UserAssembler(ServiceRequestType requestType);

    void startDictionaryWithKey(const QString &key) override;
    void endDictionary() override;
    void startArrayWithKey(const QString &key) override;
    void endArray() override;
    void addValue(const QVariant &value, const QString &key) override;

private:
    std::optional<QVariantMap> m_user;
    std::optional<QVariantMap> m_status;
    bool m_userHasCursor = false;
};
