#pragma once

#include <QtGlobal>

class QuillpostAppDelegate;

// Hooks for measuring start-up as a whole process: the time to the first
// painted Home list, against the time to an empty painted window.
namespace StartupProbe {

// Prints "first-list-painted" and quits when the Home list first paints its
// rows (exit code 1 if that has not happened within 60 seconds).
void quitOnFirstListPaint(QuillpostAppDelegate &delegate);

// Shows an empty application window, prints "empty-window-painted" once it
// has painted and returns the exit code.
int runEmptyWindow();

// Called as either marker is printed; not inlined, so that an instruction
// counter can stop there.
Q_NEVER_INLINE void markerReached();

} // namespace StartupProbe
