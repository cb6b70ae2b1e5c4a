// zwschool-make-templates: writes the report templates the installer ships, as plain list
// templates, from the list of their ids, titles and field captions. Run by the build.
// Usage: zwschool-make-templates <list file> <output folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <exception>

#include "printing/ListTemplate.h"

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: zwschool-make-templates <list file> <output folder>"));
    QFile list(arguments[1]);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1: %2").arg(arguments[1], list.errorString()));
    const QDir output(arguments[2]);
    if (!output.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make the folder %1").arg(arguments[2]));
    int number = 0;
    for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() < 3 || parts[0].isEmpty() || parts[0].contains(QLatin1Char('/')))
            return fail(QStringLiteral("%1:%2: id, title and at least one caption are needed").arg(arguments[1]).arg(number));
        TPrintFieldsArray fields;
        QMap<QString, int> lineHeights;
        // "{caption}" is a field of the master band only (one value a report); the others
        // are columns of the list. "{caption@height}" gives the master line that height in
        // pixels (a photo's line).
        for (const QString& caption : parts.mid(2)) {
            const bool master = caption.startsWith(QLatin1Char('{')) && caption.endsWith(QLatin1Char('}'));
            QString name = master ? caption.mid(1, caption.size() - 2) : caption;
            if (const qsizetype at = name.indexOf(QLatin1Char('@')); master && at > 0) {
                lineHeights.insert(name.left(at), name.mid(at + 1).toInt());
                name = name.left(at);
            }
            fields.push_back({QString(), name, QStringLiteral("M"), true, !master});
        }
        try {
            QFile file(output.filePath(parts[0]));
            if (!file.open(QIODevice::WriteOnly) || file.write(printing::MakeListTemplate(parts[1], fields, lineHeights)) < 0)
                return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        } catch (const std::exception& e) {
            return fail(QStringLiteral("%1:%2: %3").arg(arguments[1]).arg(number).arg(QString::fromUtf8(e.what())));
        }
    }
    return 0;
}
