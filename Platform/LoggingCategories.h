#pragma once

#include <QLoggingCategory>

// One category per layer, so that one layer's diagnostics can be turned on
// alone, e.g. QT_LOGGING_RULES="quillpost.timelines.debug=true". Debug lines
// are off by default; informational lines and warnings are on.
// No secret (password, token, token secret, PIN) ever goes into a log line.
Q_DECLARE_LOGGING_CATEGORY(lcService)
Q_DECLARE_LOGGING_CATEGORY(lcTimelines)
Q_DECLARE_LOGGING_CATEGORY(lcTweet)
Q_DECLARE_LOGGING_CATEGORY(lcShell)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcNearby)
Q_DECLARE_LOGGING_CATEGORY(lcCompose)
Q_DECLARE_LOGGING_CATEGORY(lcPeople)
