#pragma once

#include <QLoggingCategory>

// The reference service's own lines (start-up, one line per request):
// QT_LOGGING_RULES="quillpost.sandbox.info=false" silences them.
Q_DECLARE_LOGGING_CATEGORY(lcSandbox)
