#pragma once

#include "NearLocationSource.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "ViewController.h"

#include <QVariantMap>

// A position source that tells what the test gives it.
class FixedLocationSource : public NearLocationSource
{
public:
    void startUpdatingLocation() override { ++starts; }
    void stopUpdatingLocation() override { ++stops; }
    void tell(const MapCoordinate &where) { deliver(where); }
    void refuse(const QString &reason) { emit failed(reason); }
    int starts = 0;
    int stops = 0;
};

// A search result as the search host's reply gives it.
inline QVariantMap searchResult(const QString &author, const QVariant &location, const QVariant &picture,
    const QString &text = QStringLiteral("hello"))
{
    QVariantMap result{{QStringLiteral("from_user"), author}, {QStringLiteral("text"), text},
        {QStringLiteral("created_at"), qint64(1260415496)}, {QStringLiteral("id"), qint64(5000000001)}};
    if (location.isValid())
        result.insert(QStringLiteral("location"), location);
    if (picture.isValid())
        result.insert(QStringLiteral("profile_image_url"), picture);
    return result;
}

// The outer fields of a search reply, delivered last.
inline QVariantMap replyTail()
{
    return {{QStringLiteral("max_id"), qint64(5000000009)}, {QStringLiteral("query"), QString()}};
}

struct NearTestHome
{
    NearTestHome()
    {
        TestEnvironment::resetHome();
        SettingsStore::resetStandard();
        ViewController::setAnimationsEnabled(false);
    }
};
