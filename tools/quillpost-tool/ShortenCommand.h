#pragma once

#include <QStringList>

class QTextStream;

// quillpost-tool shorten URL [--config FILE]
// Prints the short address the configured link shortener gives for URL,
// through the composers' shortener. Exit status: 0 with an address, 1
// without, 2 on bad usage.
class ShortenCommand
{
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    static QString usage();
};
