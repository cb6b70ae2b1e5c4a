// The title-bar boxes that window designs give their windows.
#pragma once

#include <Qt>

namespace ui {

// A fixed-size dialog with the system menu, the minimise box and the close box; no maximise box.
inline constexpr Qt::WindowFlags MinimisableDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                     Qt::WindowCloseButtonHint;

} // namespace ui
