#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The per-application key/value settings. Every write is flushed to disk at
// once, so a value survives a crash right after it was set; nothing batches
// writes. Setting a value the file already holds writes nothing. Reads of a missing key give an invalid QVariant
// (boolean reads give false).
class SettingsStore
{
public:
    explicit SettingsStore(const QString &filePath);

    // The application's store, in the config directory ("settings.ini").
    static SettingsStore &standard();
    // Forgets the shared store so the next standard() re-reads the folders
    // (tests that move QUILLPOST_HOME).
    static void resetStandard();

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    bool contains(const QString &key) const;

    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key);
    void removeObjectForKey(const QString &key);

    // Flushes to disk; true when the file was written.
    bool synchronize();

    QString filePath() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
