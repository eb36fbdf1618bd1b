// Prepares a home folder for the cold-start measurement: one signed-in
// account "alice" whose Home cache holds COUNT entries (200 by default).
//
// Run: QUILLPOST_HOME=DIR QUILLPOST_CREDENTIALS=file cold_start_fixture [COUNT]
#include "AccountList.h"
#include "AppPaths.h"
#include "CredentialStore.h"
#include "SettingsStore.h"
#include "TimelineCache.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

// Returns 1 only when saving the timeline cache fails. The account, credential and settings writes
// are not checked.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString name = QStringLiteral("alice");
    // Text that is not a number parses to 0 and is raised to 1, as is "0"; with no argument, 200
    // entries are made.
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QVariantList entries;
    for (int i = 0; i < count; ++i) {
        // Authors cycle through user0..user39.
        const QString author = QStringLiteral("user%1").arg(i % 40);
        // Ids fall from 5000000000+count to 5000000001, newest first; each entry is 600 seconds
        // older than the one before.
        entries.append(QVariantMap{{QStringLiteral("id"), qint64(5000000000LL + count - i)},
            {QStringLiteral("text"),
                QStringLiteral("Entry %1: three meetings before lunch, send help #seoul http://example.com/%1").arg(i)},
            {QStringLiteral("created_at"), qint64(1797300000 - i * 600)},
            {QStringLiteral("source"), QStringLiteral("web")}, {QStringLiteral("favorited"), false},
            {QStringLiteral("user"),
                QVariantMap{{QStringLiteral("screen_name"), author}, {QStringLiteral("name"), author},
                    {QStringLiteral("profile_image_url"), QStringLiteral("http://127.0.0.1:1/%1.png").arg(author)}}}});
    }
    // The cache file lives under the documents path, which `QUILLPOST_HOME` chooses.
    const bool cached = TimelineCache(AppPaths::documentPath(QStringLiteral("home.db"))).save(entries);
    AccountList accounts(CredentialStore::shared());
    accounts.save({QVariantMap{{QStringLiteral("id"), name}}});
    CredentialStore::shared().setTokenData(
        name, QStringLiteral("oauth_token=t&oauth_token_secret=s&screen_name=alice"));
    SettingsStore::standard().setObject(name, QStringLiteral("id"));
    SettingsStore::standard().setObject(QStringLiteral("home"), QStringLiteral("url"));
    QTextStream(stdout) << (cached ? "prepared " : "FAILED to prepare ") << AppPaths::documentsDirectory() << Qt::endl;
    return cached ? 0 : 1;
}
