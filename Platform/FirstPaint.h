#pragma once

#include <functional>

class QWidget;

// Work that can wait until the user sees the window: the first frame of a
// start is drawn before connections are opened, secrets are read or pictures
// are fetched.
namespace FirstPaint {

// Runs the action once the window of the context has painted for the first
// time, from the event loop after that paint. Runs it at once when that
// window is not shown (nothing to wait for) or has painted already. Nothing
// runs if the context is destroyed first.
void whenWindowPainted(QWidget *context, std::function<void()> action);

// True once the window has painted.
bool hasPainted(const QWidget *window);

} // namespace FirstPaint
