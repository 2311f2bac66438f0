#pragma once
// Writing a file the user asked for (a screenshot, an export) so that a
// failure never leaves a damaged one: everything goes to a temporary file in
// the same folder, which takes the target's place only once it is complete.

#include <QString>

#include <functional>

class QIODevice;

namespace cm {

// Writes `path` through `write`, which returns false when it could not write
// all of it. On failure returns false with the reason, in Russian, in
// `reason`; whatever was at `path` before is then left as it was.
bool SaveFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString* reason);

// The system's reason for an error number, in Russian; a number without
// words of its own is named by its number.
QString SystemReason(int error);

} // namespace cm
