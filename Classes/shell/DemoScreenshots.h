#pragma once

#include <QObject>
#include <QString>

class QuillpostAppDelegate;

// Renders the main screens into PNG files, for machines without a display
// (./run demo prints the folder). Each file name says which screen it shows.
class DemoScreenshots : public QObject
{
    Q_OBJECT
public:
    DemoScreenshots(QuillpostAppDelegate &delegate, const QString &directory, QObject *parent = nullptr);

public slots:
    void run();

signals:
    void finished(int exitCode);

private:
    bool capture(const QString &name);

    QuillpostAppDelegate &m_delegate;
    QString m_directory;
    int m_failures = 0;
};
