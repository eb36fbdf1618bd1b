#pragma once

#include "RecordAssembler.h"

#include <optional>

// Assembles StatusRecords (and list entries, which the service sends in the
// same shape). A status opens two maps at once: the status S and an inner map
// U. Values go to U while it is open, with "created_at" (first one only) and
// the copy-list fields also set on S; the first nested object to end stores U
// into S as "geo" (when it carries "type") or "user". So the fields a status
// sends before its "user" object appear in "user" as well, which the list
// screens read; fields sent at the status's own depth always reach S too, so
// the status keeps its own "id" whichever order the service sends.
//
// A reply may wrap its records in an object ({"lists": [...]},
// {"statuses": [...]}): each element of such an array is then a record of
// its own, assembled as if it stood in a plain array, and the wrapper's own
// fields are no record.
class StatusAssembler final : public RecordAssembler
{
public:
    explicit StatusAssembler(ServiceRequestType requestType);

    void startDictionaryWithKey(const QString &key) override;
    void endDictionary() override;
    void startArrayWithKey(const QString &key) override;
    void endArray() override;
    void addValue(const QVariant &value, const QString &key) override;

private:
    enum class Container : char { Object, Array, RecordArray };

    std::optional<QVariantMap> m_status;
    std::optional<QVariantMap> m_inner;
    int m_depth = 0; // objects open in the reply
    int m_statusDepth = 0; // depth at which m_status was opened
    bool m_statusHasDate = false;
    QList<Container> m_open; // the reply's objects and arrays, innermost last

    void setOnStatus(const QString &key, const QVariant &value);
};
