/*
 * Logs a detached task's failure under its work name, giving only the failure summary.
 */
#include "Spawn.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSpawn, "vantoria.tasks")

namespace vt {

void reportDetachedFailure(const char* what, const std::exception_ptr& error) noexcept {
    qCWarning(lcSpawn, "%s failed: %s", what, describeFailure(error));
}

} // namespace vt
