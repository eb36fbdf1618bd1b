#pragma once

#include <QStringList>

class QTextStream;

// quillpost-tool render-tweet --tag TAG [--font-size SIZE] [--account NAME]
//                             [--config FILE] FILE|-
// Renders a record (one JSON object, as parse-reply prints it) the way the
// tweet page does and prints one JSON object: "html", "replyAll", "tweetText",
// "thumbnails" and the header ("date", "detailId", "detailName",
// "pictureKey", "star", "deleteButton"). An empty tag renders as a page
// opened without one (a status). Exit status: 0, 1 when the input is no
// JSON object, 2 on bad usage.
class RenderTweetCommand
{
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    static QString usage();
};
