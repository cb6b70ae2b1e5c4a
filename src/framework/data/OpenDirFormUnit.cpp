// The folder chooser window.
#include "OpenDirFormUnit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

namespace {

// Shows one folder as a list of its ancestors and subfolders, with the full path of each line
// stored under this role. Opening a line or choosing a drive goes through SetDirectory, which
// rebuilds the list. Selecting a line only changes the path in Edit1, so the selected folder can
// differ from the one the list was built for. Edit1 holds the result: button_okClick checks it
// before accepting, and it stays readable after the window closes.
constexpr int PathRole = Qt::UserRole;

// The folder itself and each of its ancestors, from the root down.
QStringList pathLines(const QString& folder)
{
    QStringList lines;
    // "/home/user" gives "/", "/home", "/home/user". The folder is added before the test for the
    // end, so the result has at least one line and SetDirectory may call first() on it.
    for (QDir dir(folder);; ) {
        lines.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    return lines;
}

} // namespace

TDirOpenForm::TDirOpenForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("DirOpenForm"));
    setWindowTitle(QStringLiteral("选择要保存的目录"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(430, 222);

    Label1 = ui::placed<QLabel>(this, "Label1", {10, 7, 80, 16});
    Label1->setText(QStringLiteral("目录搜寻"));
    DriveComboBox1 = ui::placed<QComboBox>(this, "DriveComboBox1", {98, 3, 145, 20});
    for (const QFileInfo& drive : QDir::drives())
        DriveComboBox1->addItem(drive.absoluteFilePath());
    SpeedButton1 = ui::placed<QToolButton>(this, "SpeedButton1", {265, 3, 26, 20});
    SpeedButton1->setArrowType(Qt::UpArrow);
    DirectoryListBox1 = ui::placed<QListWidget>(this, "DirectoryListBox1", {8, 28, 412, 138});
    Label2 = ui::placed<QLabel>(this, "Label2", {8, 176, 52, 16});
    Label2->setText(QStringLiteral("目录名称"));
    Edit1 = ui::placed<QLineEdit>(this, "Edit1", {61, 174, 276, 20});
    Edit1->setReadOnly(true);
    // Tab passes over the read-only path, but a click still lets the user select and copy it.
    Edit1->setFocusPolicy(Qt::ClickFocus);
    button_ok = ui::placed<QPushButton>(this, "button_ok", {349, 174, 62, 20});
    button_ok->setText(QStringLiteral("确定"));
    button_close = ui::placed<QPushButton>(this, "button_close", {349, 195, 62, 20});
    button_close->setText(QStringLiteral("取消"));

    ui::connectGuarded(DriveComboBox1, &QComboBox::activated, this, &TDirOpenForm::DriveChanged);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TDirOpenForm::SpeedButton1Click);
    ui::connectGuarded(DirectoryListBox1, &QListWidget::currentRowChanged, this, &TDirOpenForm::ShowSelectedPath);
    // A click on the line that is already current raises no currentRowChanged, so it is handled
    // separately.
    ui::connectGuarded(DirectoryListBox1, &QListWidget::itemClicked, this, &TDirOpenForm::ShowSelectedPath);
    ui::connectGuarded(DirectoryListBox1, &QListWidget::itemActivated, this, &TDirOpenForm::OpenLine);
    ui::connectGuarded(button_ok, &QPushButton::clicked, this, &TDirOpenForm::button_okClick);
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);

    // Never the working folder, which the user did not choose.
    SetDirectory(QDir::homePath());
}

void TDirOpenForm::SetDirectory(const QString& path)
{
    directory_ = QDir(path).absolutePath();
    const QStringList lines = pathLines(directory_);
    DirectoryListBox1->clear();
    // Each line indented by its depth, as the folder lists of the platform show them.
    const auto indent = [](qsizetype depth) { return QString(depth * 3, u' '); };
    for (qsizetype depth = 0; depth < lines.size(); ++depth) {
        const QString& line = lines[depth];
        // A root has an empty fileName, so the first line shows its whole path. For "/home/user"
        // the last path line is six blanks and "user", and its subfolders follow with nine.
        auto* item = new QListWidgetItem(indent(depth) + (depth == 0 ? line : QFileInfo(line).fileName()));
        item->setData(PathRole, line);
        DirectoryListBox1->addItem(item);
    }
    // Hidden folders are not listed, since QDir::Hidden is not asked for. A folder that cannot be
    // read simply has no lines below it.
    const QStringList children = QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& child : children) {
        auto* item = new QListWidgetItem(indent(lines.size()) + child);
        item->setData(PathRole, QDir(directory_).filePath(child));
        DirectoryListBox1->addItem(item);
    }
    // The last path line is the folder itself, so it is the choice until the user selects another
    // line.
    DirectoryListBox1->setCurrentRow(int(lines.size()) - 1);
    const int drive = DriveComboBox1->findText(lines.first());
    // A root missing from the drive list leaves the box as it was. Setting the index in code does
    // not raise activated, so DriveChanged is not called back from here.
    if (drive >= 0)
        DriveComboBox1->setCurrentIndex(drive);
    ShowSelectedPath();
}

void TDirOpenForm::FormShow()
{
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    ShowSelectedPath();
}

void TDirOpenForm::ShowSelectedPath()
{
    // Without a current line the text becomes empty, which button_okClick refuses.
    const QListWidgetItem* item = DirectoryListBox1->currentItem();
    Edit1->setText(item ? item->data(PathRole).toString() : QString());
}

void TDirOpenForm::OpenLine(QListWidgetItem* item)
{
    // The path is taken out of the item before SetDirectory clears the list, which deletes the
    // item.
    if (item)
        SetDirectory(item->data(PathRole).toString());
}

void TDirOpenForm::DriveChanged(int index) { SetDirectory(DriveComboBox1->itemText(index)); }

void TDirOpenForm::SpeedButton1Click()
{
    // Moves the selection one line up without rebuilding the list; from a path line that is the
    // parent folder. The lower bound keeps the selection on the root once it is there.
    DirectoryListBox1->setCurrentRow(qMax(0, DirectoryListBox1->currentRow() - 1));
    ShowSelectedPath();
}

void TDirOpenForm::button_okClick()
{
    if (Edit1->text().trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("必须选择一个目录"));
        return;
    }
    accept();
}
