/*
 * Defines the eight logging categories declared in the header, one for each layer. Each one shows
 * informational lines and warnings by default and hides debug lines.
 */
#include "LoggingCategories.h"

Q_LOGGING_CATEGORY(lcService, "quillpost.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTimelines, "quillpost.timelines", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTweet, "quillpost.tweet", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "quillpost.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "quillpost.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNearby, "quillpost.nearby", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCompose, "quillpost.compose", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPeople, "quillpost.people", QtInfoMsg)
