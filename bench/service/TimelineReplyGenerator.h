#pragma once

#include <QByteArray>

// A home timeline reply as the service sends it: statusCount statuses with
// their authors, in the service's key order, with realistic field sizes
// (entities in texts and sources, long ids, nulls). The same count always
// gives the same bytes.
QByteArray generateTimelineReply(int statusCount);
