// Message boxes that answer at once, for the fuzz targets that run windows' code.
#pragma once

#include <optional>

#include "platform/ui/Dialogs.h"

namespace fuzz {

// Boxes answer at once; nothing is shown.
class SilentDialogs : public ui::Dialogs {
public:
    bool showBox(QWidget*, const QString&, const QString&, Icon) override { return false; }
    QString chooseFile(FileKind, QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> chooseColour(QWidget*, const QString&, const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QString&, const QFont&) override { return std::nullopt; }
    bool setUpPrinter(QWidget*, const QString&, QPrinter&, PrinterKind) override { return false; }
};

} // namespace fuzz
