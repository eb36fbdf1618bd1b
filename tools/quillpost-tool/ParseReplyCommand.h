#pragma once

#include <QStringList>

class QTextStream;

// quillpost-tool parse-reply --kind KIND [--request-type N] FILE|-
// Prints one JSON object per record, then "error: ..." for a parse failure.
// Exit status: 0 without failure, 1 on a parse failure, 2 on bad usage.
class ParseReplyCommand
{
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    static QString usage();
};
