// Backing up a data folder of about 240 MB (a database of archive-like rows and 1,000
// attachment files of mixed sizes, some of them already compressed) against `gzip -1 -c` and
// `pigz -1 -c` of the same bytes concatenated, and restoring it. The backup writes its
// checksum list and flushes the archive to the disk; the restore checks against the list.
// Prints the times and, last, "ratio: <our backup time / pigz time>".
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>
#include <sqlite3.h>

#include "platform/db/Aliases.h"
#include "shell/ZWbackupUnit.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Words of the kind the tables and documents hold: Chinese names and notes, codes, dates.
QByteArray textPool(std::mt19937& random, int size)
{
    static const char* words[] = {"学生档案 ", "实验小学 ", "三年级二班 ", "2024-05-01 ", "DA000123 ", "借阅 ",
                                  "归还 ",     "教师 ",     "school ",     "record ",     "note: ",   "\r\n"};
    QByteArray text;
    text.reserve(size + 32);
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        if (random() % 5 == 0)
            text += QByteArray::number(int(random() % 100000));
    }
    text.truncate(size);
    return text;
}

QByteArray noise(std::mt19937& random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random() & 0xFF);
    return bytes;
}

void makeDatabase(const QString& file, std::mt19937& random)
{
    sqlite3* handle = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &handle);
    sqlite3_exec(handle,
                 "CREATE TABLE ZW_ARCHIVE_TABLE (ARCHIVE_ID TEXT PRIMARY KEY, ARCHIVE_NAME TEXT, TEXT_FIELD1 TEXT, "
                 "TEXT_FIELD2 TEXT, DATE_FIELD1 TEXT, NUMBER_FIELD1 REAL, TEXT_NOTE TEXT);"
                 "CREATE INDEX ZW_ARCHIVE_NAME ON ZW_ARCHIVE_TABLE (ARCHIVE_NAME); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO ZW_ARCHIVE_TABLE VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    const QByteArray pool = textPool(random, 1 << 20);
    auto slice = [&](int size) { return pool.mid(random() % (pool.size() - size), size); };
    for (int i = 0; i < 260000; ++i) {
        const QByteArray id = "DA" + QByteArray::number(i).rightJustified(8, '0');
        const QByteArray fields[] = {id, slice(24), slice(40), slice(30), "2024-05-01", slice(200)};
        for (int c = 0; c < 5; ++c)
            sqlite3_bind_text(insert, c + 1, fields[c].constData(), int(fields[c].size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 6, double(random() % 10000) / 100);
        sqlite3_bind_text(insert, 7, fields[5].constData(), int(fields[5].size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

// 1,000 files: many small documents, medium ones half text and half picture, large pictures.
void makeAttachments(const QString& folder, std::mt19937& random)
{
    const QByteArray pool = textPool(random, 4 << 20);
    for (int i = 0; i < 1000; ++i) {
        QByteArray bytes;
        if (i % 10 < 6)
            bytes = pool.mid(random() % (pool.size() - 20000), 1000 + int(random() % 19000));
        else if (i % 10 < 9)
            bytes = pool.mid(random() % (pool.size() - 150000), 25000 + int(random() % 125000)) +
                    noise(random, 25000 + int(random() % 125000));
        else
            bytes = noise(random, 500000 + int(random() % 500000));
        QFile file(folder + QStringLiteral("/A%1").arg(i, 12, 10, QLatin1Char('0')) + (i % 10 == 9 ? ".JPG" : ""));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
}

// Compresses the file with "<program> -1 -c" and prints its time and output size.
double timeCompressor(const char* program, const QString& file, const QString& output)
{
    const auto start = Clock::now();
    QProcess process;
    process.setStandardOutputFile(output);
    process.start(program, {"-1", "-c", file});
    process.waitForFinished(-1);
    const double time = secondsSince(start);
    std::printf("%s -1: %.2f s, %.1f MB\n", program, time, double(QFileInfo(output).size()) / 1e6);
    return time;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    QDir().mkpath(data);
    std::mt19937 random(2024);
    makeDatabase(data + "/" + db::DatabaseFileName, random);
    makeAttachments(data, random);

    // The same bytes in one file for gzip and pigz.
    const QString joined = dir.filePath("joined");
    qint64 total = 0;
    {
        QFile out(joined);
        out.open(QIODevice::WriteOnly);
        for (const QFileInfo& file : QDir(data).entryInfoList(QDir::Files, QDir::Name)) {
            QFile in(file.absoluteFilePath());
            in.open(QIODevice::ReadOnly);
            const QByteArray bytes = in.readAll();
            out.write(bytes);
            total += bytes.size();
        }
    }
    std::printf("data folder: %.1f MB in %lld files\n", double(total) / 1e6,
                qlonglong(QDir(data).entryList(QDir::Files).size()));

    timeCompressor("gzip", joined, dir.filePath("joined.gz"));
    const double pigzTime = timeCompressor("pigz", joined, dir.filePath("joined.pigz"));

    TZWBackupFile backup;
    const QString archive = dir.filePath("backup.arc");
    auto start = Clock::now();
    if (!backup.Backup(data + "/", archive, true))
        return 1;
    const double backupTime = secondsSince(start);
    std::printf("backup: %.2f s, %.1f MB\n", backupTime, double(QFileInfo(archive).size()) / 1e6);

    const QString target = dir.filePath("restored");
    QDir().mkpath(target);
    start = Clock::now();
    if (!backup.Restore(archive, target))
        return 1;
    std::printf("restore: %.2f s\n", secondsSince(start));
    std::printf("ratio: %.3f\n", backupTime / pigzTime);
    return 0;
}
