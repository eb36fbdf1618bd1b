#pragma once

#include <QPixmap>
#include <QString>

// The pictures, page scripts and interface files are compiled into a static
// library, whose resources must be registered by hand before first use.
namespace QuillpostResources {
// Registers them once for the process; later calls do nothing.
void ensureRegistered();
// A bundled PNG picture (":/images/..."); null when there is none.
QPixmap picture(const QString &path);
} // namespace QuillpostResources
