#pragma once

#include <QString>

// Where Quillpost keeps its files. QUILLPOST_HOME, when set, moves everything
// (documents, settings, caches) under one folder; the tests and the demo use
// it so they never touch a person's own data.
namespace AppPaths {

// The "documents directory": account list and timeline caches.
QString documentsDirectory();
// Folder of the settings file and the service configuration.
QString configDirectory();
// Folder for disposable caches (pictures).
QString cacheDirectory();
// The user's pictures folder, where saved pictures go.
QString picturesDirectory();
// Absolute path of a file in the documents directory.
QString documentPath(const QString &fileName);

} // namespace AppPaths
