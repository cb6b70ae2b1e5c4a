// Fuzz target for restoring the data folder (RestoreData) from any archive, with or without a
// checksum list. A refused restore must leave the data folder as it was; an accepted one with
// a list must have put every listed file there with the content the list gives; neither may
// leave anything beside the data folder.
//
// An input is: one byte of mode (0: no list; 1: the list as given; 2: the list with its volume
// lines made to agree with the archive, so the entry checks behind them are reached), two bytes
// of list length (little-endian), the list, then the archive. The tests write such seeds:
//   fuzz_backup <corpus> build/tests/shell/fixtures/restore
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sqlite3.h>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Dialogs.h"
#include "shell/BackupChecksums.h"
#include "shell/BackupDataUnit.h"
#include "shell/ZWbackupUnit.h"

namespace {

using Files = QMap<QString, QByteArray>;

// Every question is answered Yes, the file dialog with the archive.
class Answers : public ui::Dialogs {
public:
    QString archive;
    bool showBox(QWidget*, const QString&, const QString&, Icon) override { return true; }
    QString chooseFile(FileKind, QWidget*, const QString&, const QString&, const QString&) override { return archive; }
    std::optional<QColor> chooseColour(QWidget*, const QString&, const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QString&, const QFont&) override { return std::nullopt; }
    bool setUpPrinter(QWidget*, const QString&, QPrinter&, PrinterKind) override { return false; }
};

Files filesOf(const QString& folder)
{
    Files files;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(entry.absoluteFilePath());
        files.insert(entry.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>"));
    }
    return files;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// The program folder with a data folder holding a small database and a photo, made once; put
// back after every restore that changed it.
struct Setting {
    // In memory: the restore flushes every file it writes.
    QTemporaryDir program{QStringLiteral("/dev/shm/zw-fuzz-backup-XXXXXX")};
    QString data = program.filePath(QStringLiteral("data"));
    QString archive = program.filePath(QStringLiteral("input.arc"));
    QString list = backup::ChecksumList::fileFor(archive);
    Files original;
    Answers answers;

    Setting()
    {
        QDir().mkpath(data);
        sqlite3* handle = nullptr;
        sqlite3_open(QFile::encodeName(data + QStringLiteral("/") + db::DatabaseFileName).constData(), &handle);
        sqlite3_exec(handle, "CREATE TABLE NOTES (ID TEXT, TEXT TEXT); INSERT INTO NOTES VALUES ('1', 'one')", nullptr,
                     nullptr, nullptr);
        sqlite3_close(handle);
        writeFile(data + QStringLiteral("/E0001.JPG"), QByteArray(3000, 'p'));
        original = filesOf(data);
        DataDir = data;
        ProgramDir = program.path();
        ui::Dialogs::install(&answers);
        answers.archive = archive;
    }
    void putBack()
    {
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        for (auto it = original.begin(); it != original.end(); ++it)
            writeFile(data + QLatin1Char('/') + it.key(), it.value());
    }
};

// The list's entry for each name the data folder would hold, the last one winning.
QMap<QString, backup::Digest> listedFiles(const backup::ChecksumList& list)
{
    QMap<QString, backup::Digest> files;
    for (const backup::ChecksumList::Entry& entry : list.entries) {
        const QString name = entry.name.mid(qMax(entry.name.lastIndexOf(QLatin1Char('/')), entry.name.lastIndexOf(QLatin1Char('\\'))) + 1);
        if (entry.name.compare(QStringLiteral("FILE:LIST"), Qt::CaseInsensitive) != 0)
            files.insert(name, entry.content);
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_backup";
    static char* argv[] = {name, nullptr};
    // The message boxes look for the active window.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    Q_UNUSED(offscreen);
    static Setting setting;
    if (size < 3)
        return 0;
    const int mode = data[0] % 3;
    const size_t listSize = std::min<size_t>(data[1] | (size_t(data[2]) << 8), size - 3);
    const QByteArray listText(reinterpret_cast<const char*>(data) + 3, qsizetype(listSize));
    writeFile(setting.archive, QByteArray(reinterpret_cast<const char*>(data) + 3 + listSize, qsizetype(size - 3 - listSize)));
    std::optional<backup::ChecksumList> list = backup::ChecksumList::parse(listText);
    QFile::remove(setting.list);
    if (mode == 2 && list) {
        list->volumes[0].digest = backup::digestOfFile(setting.archive);
        writeFile(setting.list, list->text());
    } else if (mode != 0) {
        writeFile(setting.list, listText);
    }

    TZWBackupFile backup;
    backup.OnNeedDisk = [](TZWBackupFile*, quint16, bool& go) { go = false; };
    const bool restored = RestoreData(TBackupHost{}, backup);
    const Files now = filesOf(setting.data);
    if (!restored && now != setting.original)
        std::abort();
    if (restored && mode != 0) {
        // Accepted with a list: the list was whole and every file it names came as listed.
        if (!list)
            std::abort();
        const QMap<QString, backup::Digest> listed = listedFiles(*list);
        for (auto it = listed.begin(); it != listed.end(); ++it)
            if (!now.contains(it.key()) ||
                backup::Digest{now.value(it.key()).size(), backup::Sha256::of(now.value(it.key()))} != it.value())
                std::abort();
    }
    // Beside the data folder only the archive and its list.
    QStringList expected = {QStringLiteral("data"), QStringLiteral("input.arc")};
    if (QFileInfo::exists(setting.list))
        expected << QStringLiteral("input.arc.sha256");
    if (QDir(setting.program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) != expected)
        std::abort();
    if (restored)
        setting.putBack();
    return 0;
}
