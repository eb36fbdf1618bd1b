#pragma once

#include <QFileDevice>
#include <QString>

// Where Quillpost keeps its files. QUILLPOST_HOME, when set, moves everything
// (documents, settings, caches) under one folder; the tests and the demo use
// it so they never touch a person's own data.
//
// The three folders hold direct messages, timelines, settings and secrets:
// they are made readable by their owner only (0700), also when an older
// version left them open, and the files written into them are 0600.
namespace AppPaths {

// rw------- and rwx------.
constexpr QFileDevice::Permissions kPrivateFile
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;
// What must not be set on a private file or folder.
constexpr QFileDevice::Permissions kAnyoneElse = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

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

// Creates the folder (and its missing parents) and makes the folder itself
// owner-only; true when it exists as such afterwards.
bool makePrivateDirectory(const QString &path);

} // namespace AppPaths
