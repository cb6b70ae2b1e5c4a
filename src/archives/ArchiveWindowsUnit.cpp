// The archive windows the main window opens from its menus.
#include "archives/ArchiveWindowsUnit.h"

#include "archives/ArchiveFormUnit.h"
#include "archives/ArchiveTypeFormUnit.h"
#include "archives/QueryArchiveDetailFormUnit.h"
#include "archives/IntoArchiveFormUnit.h"
#include "archives/QueryArchiveLendFormUnit.h"
#include "shell/MainFormUnit.h"

// Maps window names to functions that open the window for a given main form. Nothing is opened
// while the map is built; a window appears only when its function is called.
std::map<QString, std::function<QWidget*(TMainForm*)>> ArchiveWindowMakers()
{
    return {{QStringLiteral("ArchiveTypeForm"), [](TMainForm* main) -> QWidget* { return OpenArchiveTypeForm(main); }},
            {QStringLiteral("QueryArchiveDetailForm"),
             [](TMainForm* main) -> QWidget* { return OpenQueryArchiveDetailForm(main); }},
            {QStringLiteral("ArchiveForm"), [](TMainForm* main) -> QWidget* {
                 // The preset is read at the moment of opening, so the main form must have filled
                 // it in before calling this function.
                 const TWindowPreset& preset = main->ArchivePreset;
                 return OpenArchiveForm(main, preset.Caption, preset.Where, preset.UsePreset);
             }},
            {QStringLiteral("IntoArchiveForm"), [](TMainForm* main) -> QWidget* { return OpenIntoArchiveForm(main); }},
            {QStringLiteral("QueryArchiveLendForm"), [](TMainForm* main) -> QWidget* {
                 // Works like the archive preset, but only the condition and its switch are passed
                 // on, not a caption.
                 const TWindowPreset& preset = main->LendPreset;
                 return OpenQueryArchiveLendForm(main, preset.Where, preset.UsePreset);
             }}};
}
