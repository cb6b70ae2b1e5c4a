// The one service behind every message box and common dialog of the program. Callers use the
// static shorthands; tests install a scripted implementation in place of the real one.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QMessageBox;
class QPrinter;
class QWidget;

namespace ui {

class Dialogs {
public:
    enum class Icon { Warning, Error, Question };
    enum class FileKind { Open, Save, Folder };
    enum class PrinterKind { Print, PageSetup };
    enum class Reply { Yes, No, Cancel };

    virtual ~Dialogs() = default;

    // The service in use: the installed one, else the real dialogs.
    static Dialogs& service();
    // Puts an implementation in place (nullptr brings back the real dialogs); returns the
    // one it replaces. The caller keeps ownership.
    static Dialogs* install(Dialogs* implementation);
    // The real dialogs, whatever is installed (a double may hand some dialogs on to them).
    static Dialogs& system();

    // The window a dialog asked for by `owner` belongs to, so that it opens in front of what the
    // user sees: the window shown modally last (a progress window, a modal preview) unless the
    // owner lies within it, since that window blocks every other; else the owner; else the
    // active window. The shorthands below hand every dialog this owner.
    static QWidget* ownerFor(QWidget* owner);

    // A modal, topmost box. A question offers Yes and No and answers true only for Yes
    // (closing it counts as No); the other kinds offer OK and answer true.
    virtual bool showBox(QWidget* owner, const QString& caption, const QString& text, Icon icon) = 0;
    // A warning box with Yes, No and Cancel (closing it counts as Cancel).
    virtual Reply askYesNoCancel(QWidget* owner, const QString& caption, const QString& text);
    // A file or folder name; empty when cancelled. The filter takes either the
    // "Text|*.txt|All|*.*" pairs the windows give or Qt's own form.
    virtual QString chooseFile(FileKind kind, QWidget* owner, const QString& caption, const QString& filter,
                               const QString& start) = 0;
    virtual std::optional<QColor> chooseColour(QWidget* owner, const QString& caption, const QColor& initial) = 0;
    virtual std::optional<QFont> chooseFont(QWidget* owner, const QString& caption, const QFont& initial) = 0;
    // Lets the user set up the printer; true when confirmed (the printer then holds the choice).
    virtual bool setUpPrinter(QWidget* owner, const QString& caption, QPrinter& printer, PrinterKind kind) = 0;

    static void warning(QWidget* owner, const QString& caption, const QString& text);
    static void error(QWidget* owner, const QString& caption, const QString& text);
    static bool question(QWidget* owner, const QString& caption, const QString& text);
    static Reply yesNoCancel(QWidget* owner, const QString& caption, const QString& text);
    static QString openFileName(QWidget* owner, const QString& caption, const QString& filter,
                                const QString& start = {});
    static QString saveFileName(QWidget* owner, const QString& caption, const QString& filter,
                                const QString& start = {});
    static QString folder(QWidget* owner, const QString& caption, const QString& start = {});
    static std::optional<QColor> colour(QWidget* owner, const QString& caption, const QColor& initial);
    static std::optional<QFont> font(QWidget* owner, const QString& caption, const QFont& initial);
    static bool printerSetup(QWidget* owner, QPrinter& printer, PrinterKind kind = PrinterKind::Print,
                             const QString& caption = {});

    // "Text files|*.txt|All|*.*" → "Text files (*.txt);;All (*.*)"; a filter without "|" is
    // taken to be in Qt's form already.
    static QString qtFilter(const QString& filter);
};

// Widens a message box so that its frame shows its whole caption.
void FitCaption(QMessageBox& box);

} // namespace ui
