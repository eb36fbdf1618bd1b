#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// What a request asks for. The number travels into every record parsed from
// the reply under "source_api_request_type" and is stored in the timeline
// caches, so the values are fixed.
enum ServiceRequestType : int {
    RequestPublicTimeline = 0,
    RequestFollowedTimeline = 1,
    RequestOwnTimeline = 2,
    RequestUserTimeline = 3,
    RequestStatusShow = 4,
    RequestStatusPost = 5,
    RequestStatusDelete = 6,
    RequestMentions = 7,
    RequestOwnFriends = 9,
    RequestUserFriends = 10,
    RequestFollowers = 11,
    RequestUserShow = 12,
    RequestMessages = 13,
    RequestSentMessages = 14,
    RequestMessagePost = 15,
    RequestFollow = 17,
    RequestUnfollow = 18,
    RequestOwnFavorites = 24,
    RequestUserFavorites = 25,
    RequestFavoriteAdd = 26,
    RequestFavoriteRemove = 27,
    RequestBlock = 30,
    RequestUnblock = 31,
    RequestSearch = 33,
    RequestTrends = 34,
};

// Which records a reply holds; chooses the assembler and the callback.
enum ServiceResponseType : int {
    ResponseStatuses = 0,
    ResponseStatus = 1,
    ResponseUsers = 2,
    ResponseUser = 3,
    ResponseMessages = 4,
    ResponseMessage = 5,
    ResponseSearch = 9,
    // A paged listing of users: the users, then the listing's cursors.
    ResponseCursoredUsers = 10,
};

// A failure as the client reports it: domain "HTTP" with the status as code,
// "YAJL" for unreadable JSON (details carry "errorMessage"), or the transport's
// own domain ("QNetworkReply") with its error code.
struct ServiceError
{
    QString domain;
    int code = 0;
    QVariantMap details;

    QString description() const;
};
