#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Command-line words split into options ("--name value") and the rest.
class ToolArguments
{
public:
    // valueOptions take the next word as their value. Returns false (with
    // error set) on an unknown option or a missing value.
    bool parse(const QStringList &words, const QStringList &valueOptions, QString *error);

    bool has(const QString &option) const { return m_options.contains(option); }
    QString value(const QString &option) const { return m_options.value(option); }
    const QStringList &positional() const { return m_positional; }

private:
    QMap<QString, QString> m_options;
    QStringList m_positional;
};
