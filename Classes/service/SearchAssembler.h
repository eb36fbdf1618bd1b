#pragma once

#include "RecordAssembler.h"

#include <optional>

// Assembles SearchRecords and trend entries: every object inside an array is
// a result R; the reply's outer object O (its fields outside the arrays) is
// delivered as one more record when it ends.
class SearchAssembler final : public RecordAssembler
{
public:
    explicit SearchAssembler(ServiceRequestType requestType);

    void startDictionaryWithKey(const QString &key) override;
    void endDictionary() override;
    void startArrayWithKey(const QString &key) override;
    void endArray() override;
    void addValue(const QVariant &value, const QString &key) override;

private:
    bool m_inArray = false;
    std::optional<QVariantMap> m_result;
    std::optional<QVariantMap> m_outer;
};
