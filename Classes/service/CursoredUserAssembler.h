#pragma once

#include "RecordAssembler.h"
#include "UserAssembler.h"

#include <QVariantMap>

// Assembles a paged listing of users, {"users": [...], "next_cursor": N,
// ...}: each element of "users" becomes a UserRecord by the user assembler's
// rules, and the listing's own fields ("next_cursor", "previous_cursor")
// follow as one last record. A plain array of users reads as the user
// assembler reads it.
class CursoredUserAssembler final : public RecordAssembler
{
public:
    explicit CursoredUserAssembler(ServiceRequestType requestType);

    void startDictionaryWithKey(const QString &key) override;
    void endDictionary() override;
    void startArrayWithKey(const QString &key) override;
    void endArray() override;
    void addValue(const QVariant &value, const QString &key) override;

private:
    // Whether an event at the current depth belongs to a user.
    bool forwarding() const;

    UserAssembler m_users;
    int m_depth = 0; // objects and arrays open
    bool m_wrapped = false; // the reply is the listing object
    int m_listDepth = -1; // depth of the "users" array while inside it
    QVariantMap m_listing;
};
