#include "SettingsStore.h"

#include "AppPaths.h"

#include <QFile>

namespace {

std::unique_ptr<SettingsStore> &sharedStore()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}

} // namespace

SettingsStore::SettingsStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

SettingsStore &SettingsStore::standard()
{
    auto &store = sharedStore();
    if (!store)
        store = std::make_unique<SettingsStore>(AppPaths::configDirectory() + QStringLiteral("/settings.ini"));
    return *store;
}

void SettingsStore::resetStandard()
{
    sharedStore().reset();
}

QVariant SettingsStore::objectForKey(const QString &key) const
{
    return m_settings->value(key);
}

QString SettingsStore::stringForKey(const QString &key) const
{
    return m_settings->value(key).toString();
}

bool SettingsStore::boolForKey(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return false;
    // The INI file keeps booleans as "true"/"false"; numbers count as the
    // handset's defaults did (non-zero is true).
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber && number != 0.0;
}

bool SettingsStore::contains(const QString &key) const
{
    return m_settings->contains(key);
}

namespace {

// Whether the file already holds this value: the INI file gives back texts
// for what was set as a number or a boolean, so those compare as text.
bool holds(const QVariant &stored, const QVariant &value)
{
    if (!stored.isValid())
        return false;
    if (stored == value)
        return true;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return stored.metaType().id() == QMetaType::QString && stored.toString() == value.toString();
    default:
        return false;
    }
}

} // namespace

void SettingsStore::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    // A write costs a lock file, a rename and two flushes to disk: none for
    // a value that is there already. The file is read again first where
    // another store changed it (a look at its time stamp otherwise).
    m_settings->sync();
    if (holds(m_settings->value(key), value))
        return;
    m_settings->setValue(key, value);
    synchronize();
}

void SettingsStore::setBool(bool value, const QString &key)
{
    setObject(value, key);
}

void SettingsStore::removeObjectForKey(const QString &key)
{
    m_settings->sync();
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    synchronize();
}

bool SettingsStore::synchronize()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return false;
    // QSettings makes the file readable by all; later writes keep what is set here.
    const QString path = m_settings->fileName();
    if ((QFile::permissions(path) & AppPaths::kAnyoneElse) != 0)
        QFile::setPermissions(path, AppPaths::kPrivateFile);
    return true;
}

QString SettingsStore::filePath() const
{
    return m_settings->fileName();
}
