// The real dialogs (Qt's message box and common dialogs) and the service switch.
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTreeView>

#include "platform/ui/Locale.h"

namespace ui {

// The frame draws the caption beside its icon and buttons: a box no wider than a short text
// would cut it.
void FitCaption(QMessageBox& box)
{
    constexpr int FrameAllowance = 150; // the frame's icon, buttons and margins
    const int wanted = box.fontMetrics().horizontalAdvance(box.windowTitle()) + FrameAllowance;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

namespace {

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        break;
    }
    return QMessageBox::Question;
}

// Qt's own file dialog formats sizes and dates by the system's locale, in English where that is
// "C": the file list shows sizes in KB and dates in the program's own formats.
class FileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            if (files->isDir(source))
                return QString();
            return QLocale().toString((files->size(source) + 1023) / 1024) + QStringLiteral(" KB");
        case 3:
            return files->lastModified(source).toString(ShortDateFormat + u' ' + ShortTimeFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Never the working folder: no start is the user's home, a bare file name is put there.
QString startPath(const QString& start)
{
    if (start.isEmpty())
        return QDir::homePath();
    return QDir::isRelativePath(start) ? QDir::home().filePath(start) : start;
}

// A dialog of a window that stays on top stays on top too: else a window manager may keep it
// behind its owner, out of sight while it takes the keys.
void keepInFront(QDialog& dialog)
{
    const QWidget* owner = dialog.parentWidget();
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

class SystemDialogs final : public Dialogs {
public:
    bool showBox(QWidget* owner, const QString& caption, const QString& text, Icon icon) override
    {
        const bool asking = icon == Icon::Question;
        QMessageBox box(boxIcon(icon), caption, text, asking ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        owner);
        // The boxes must stay visible even when no window of the program is in front.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        FitCaption(box);
        if (asking) {
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        }
        const int answer = box.exec();
        return !asking || answer == QMessageBox::Yes;
    }

    QString chooseFile(FileKind kind, QWidget* owner, const QString& caption, const QString& filter,
                       const QString& start) override
    {
        QFileDialog dialog(owner, caption, startPath(start), qtFilter(filter));
        keepInFront(dialog);
        dialog.setProxyModel(new FileColumns(&dialog));
        // The detail view's date column holds a whole date and time, beside a narrower name.
        if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            details->header()->resizeSection(0, 180);
            details->header()->resizeSection(
                3, details->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 16);
        }
        switch (kind) {
        case FileKind::Open:
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileKind::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            break;
        case FileKind::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().value(0);
    }

    std::optional<QColor> chooseColour(QWidget* owner, const QString& caption, const QColor& initial) override
    {
        QColorDialog dialog(initial, owner);
        dialog.setWindowTitle(caption);
        keepInFront(dialog);
        if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
            return std::nullopt;
        return dialog.selectedColor();
    }

    std::optional<QFont> chooseFont(QWidget* owner, const QString& caption, const QFont& initial) override
    {
        QFontDialog dialog(initial, owner);
        if (!caption.isEmpty())
            dialog.setWindowTitle(caption);
        keepInFront(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedFont();
    }

    bool setUpPrinter(QWidget* owner, const QString& caption, QPrinter& printer, PrinterKind kind) override
    {
        if (kind == PrinterKind::PageSetup) {
            QPageSetupDialog dialog(&printer, owner);
            if (!caption.isEmpty())
                dialog.setWindowTitle(caption);
            keepInFront(dialog);
            return dialog.exec() == QDialog::Accepted;
        }
        QPrintDialog dialog(&printer, owner);
        if (!caption.isEmpty())
            dialog.setWindowTitle(caption);
        keepInFront(dialog);
        return dialog.exec() == QDialog::Accepted;
    }
};

Dialogs*& installed()
{
    static Dialogs* implementation = nullptr;
    return implementation;
}

} // namespace

Dialogs& Dialogs::system()
{
    static SystemDialogs real;
    return real;
}

Dialogs& Dialogs::service()
{
    if (Dialogs* implementation = installed())
        return *implementation;
    return system();
}

QWidget* Dialogs::ownerFor(QWidget* owner)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return owner ? owner : QApplication::activeWindow();
    // The owner's window is free only when the modal window is the window itself or one it
    // opened: the windows it blocks are the others.
    for (QWidget* window = owner ? owner->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (window == modal)
            return owner;
    return modal;
}

Dialogs* Dialogs::install(Dialogs* implementation)
{
    Dialogs* previous = installed();
    installed() = implementation;
    return previous;
}

void Dialogs::warning(QWidget* owner, const QString& caption, const QString& text)
{
    service().showBox(ownerFor(owner), caption, text, Icon::Warning);
}

void Dialogs::error(QWidget* owner, const QString& caption, const QString& text)
{
    service().showBox(ownerFor(owner), caption, text, Icon::Error);
}

bool Dialogs::question(QWidget* owner, const QString& caption, const QString& text)
{
    return service().showBox(ownerFor(owner), caption, text, Icon::Question);
}

Dialogs::Reply Dialogs::yesNoCancel(QWidget* owner, const QString& caption, const QString& text)
{
    return service().askYesNoCancel(ownerFor(owner), caption, text);
}

Dialogs::Reply Dialogs::askYesNoCancel(QWidget* owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    FitCaption(box);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    return answer == QMessageBox::Yes ? Reply::Yes : answer == QMessageBox::No ? Reply::No : Reply::Cancel;
}

QString Dialogs::openFileName(QWidget* owner, const QString& caption, const QString& filter, const QString& start)
{
    return service().chooseFile(FileKind::Open, ownerFor(owner), caption, filter, start);
}

QString Dialogs::saveFileName(QWidget* owner, const QString& caption, const QString& filter, const QString& start)
{
    return service().chooseFile(FileKind::Save, ownerFor(owner), caption, filter, start);
}

QString Dialogs::folder(QWidget* owner, const QString& caption, const QString& start)
{
    return service().chooseFile(FileKind::Folder, ownerFor(owner), caption, {}, start);
}

std::optional<QColor> Dialogs::colour(QWidget* owner, const QString& caption, const QColor& initial)
{
    return service().chooseColour(ownerFor(owner), caption, initial);
}

std::optional<QFont> Dialogs::font(QWidget* owner, const QString& caption, const QFont& initial)
{
    return service().chooseFont(ownerFor(owner), caption, initial);
}

bool Dialogs::printerSetup(QWidget* owner, QPrinter& printer, PrinterKind kind, const QString& caption)
{
    return service().setUpPrinter(ownerFor(owner), caption, printer, kind);
}

QString Dialogs::qtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt separates the patterns of one entry by blanks, the windows by semicolons.
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace ui
