#pragma once

#include <QImage>

#include <functional>

class QWidget;

// Where a new picture comes from: the camera or the photo library. The
// library is a file dialog on the Pictures folder; the camera is offered
// only where one can be used.
namespace PicturePicker {

enum class Source { Camera, Library };

bool cameraAvailable();

// Shows the chooser over `parent` without holding the window; exactly one
// of the two callbacks runs later (cancelled also when the file chosen is
// no picture).
void pick(QWidget *parent, Source source, std::function<void(const QImage &)> chosen, std::function<void()> cancelled);

} // namespace PicturePicker
