#pragma once

// The pictures, page scripts and interface files are compiled into a static
// library, whose resources must be registered by hand before first use.
namespace QuillpostResources {
// Registers them once for the process; later calls do nothing.
void ensureRegistered();
} // namespace QuillpostResources
