// The catch boundary's one way out: the application's reporter.
#include "Guarded.h"

#include "platform/ui/Application.h"

namespace ui::detail {

void reportCurrentException() noexcept { Application::report(std::current_exception()); }

} // namespace ui::detail
