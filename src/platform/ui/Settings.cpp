// The settings store over QSettings.
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace ui {

namespace {

QString& overrideFile()
{
    static QString file;
    return file;
}

// Built afresh for each call, so a path given to setFile takes effect from the next access on.
std::unique_ptr<QSettings> open()
{
    if (!overrideFile().isEmpty())
        return std::make_unique<QSettings>(overrideFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZWSOFTWARE"));
}

} // namespace

QString Settings::file() { return open()->fileName(); }

void Settings::setFile(const QString& path) { overrideFile() = path; }

bool Settings::accessible()
{
    const QFileInfo store(file());
    if (store.exists())
        return store.isFile() && store.isReadable() && store.isWritable();
    // With no file yet, the check itself creates the missing folders; mkpath also succeeds when
    // they already exist.
    const QString folder = store.absolutePath();
    return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

bool Settings::contains(const QString& name) { return open()->contains(name); }

// A missing name and a stored empty text read alike; contains tells them apart.
QString Settings::read(const QString& name) { return open()->value(name).toString(); }

bool Settings::write(const QString& name, const QString& value)
{
    const auto store = open();
    store->setValue(name, value);
    // setValue only changes the copy in memory; a failed write shows in status() once sync has
    // tried it.
    store->sync();
    return store->status() == QSettings::NoError;
}

void Settings::remove(const QString& name)
{
    const auto store = open();
    store->remove(name);
    store->sync();
}

} // namespace ui
