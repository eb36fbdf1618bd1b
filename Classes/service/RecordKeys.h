#pragma once

#include <QString>

// Keys that the assemblers test or add; made once, shared by every record.
namespace RecordKeys {

#define QUILLPOST_RECORD_KEY(function, text)                                                                           \
    inline const QString &function()                                                                                   \
    {                                                                                                                  \
        static const QString key = QStringLiteral(text);                                                               \
        return key;                                                                                                    \
    }

QUILLPOST_RECORD_KEY(sourceApiRequestType, "source_api_request_type")
QUILLPOST_RECORD_KEY(createdAt, "created_at")
QUILLPOST_RECORD_KEY(coordinates, "coordinates")
QUILLPOST_RECORD_KEY(type, "type")
QUILLPOST_RECORD_KEY(user, "user")
QUILLPOST_RECORD_KEY(geo, "geo")
QUILLPOST_RECORD_KEY(status, "status")
QUILLPOST_RECORD_KEY(nextCursor, "next_cursor")
QUILLPOST_RECORD_KEY(sender, "sender")
QUILLPOST_RECORD_KEY(recipient, "recipient")
QUILLPOST_RECORD_KEY(ok, "ok")
QUILLPOST_RECORD_KEY(friends, "friends")
QUILLPOST_RECORD_KEY(lists, "lists")
QUILLPOST_RECORD_KEY(statuses, "statuses")
QUILLPOST_RECORD_KEY(id, "id")
QUILLPOST_RECORD_KEY(screenName, "screen_name")
QUILLPOST_RECORD_KEY(fromUser, "from_user")
QUILLPOST_RECORD_KEY(fromUserId, "from_user_id")
QUILLPOST_RECORD_KEY(profileImageUrl, "profile_image_url")
QUILLPOST_RECORD_KEY(location, "location")
QUILLPOST_RECORD_KEY(maxId, "max_id")

#undef QUILLPOST_RECORD_KEY

// The status fields that the status and user assemblers also copy up from a
// nested map into the enclosing record.
inline bool isCopiedStatusField(const QString &key)
{
    // Dispatch on the length first: most keys are not in the list.
    switch (key.size()) {
    case 4:
        return key == QLatin1String("type") || key == QLatin1String("text");
    case 6:
        return key == QLatin1String("source");
    case 9:
        return key == QLatin1String("favorited");
    case 11:
        return key == QLatin1String("coordinates");
    case 17:
        return key == QLatin1String("profile_image_url");
    case 19:
        return key == QLatin1String("in_reply_to_user_id");
    case 21:
        return key == QLatin1String("in_reply_to_status_id");
    case 23:
        return key == QLatin1String("in_reply_to_screen_name");
    default:
        return false;
    }
}

} // namespace RecordKeys
