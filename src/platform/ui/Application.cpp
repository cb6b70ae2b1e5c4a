// The application object's exception guard and font set-up.
#include "Application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <QtDebug>

#include "platform/db/Error.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"

namespace ui {

namespace {

Application::Reporter& currentReporter()
{
    static Application::Reporter reporter;
    return reporter;
}

const QString InstalledFace = QStringLiteral("WenQuanYi Zen Hei");

// The faces the windows ask for, in their Chinese and their Latin spellings.
const QStringList WindowsFaces = {
    QStringLiteral("宋体"),        QStringLiteral("新宋体"),     QStringLiteral("楷体_GB2312"),
    QStringLiteral("楷体"),        QStringLiteral("黑体"),       QStringLiteral("仿宋_GB2312"),
    QStringLiteral("仿宋"),        QStringLiteral("隶书"),       QStringLiteral("幼圆"),
    QStringLiteral("新細明體"),    QStringLiteral("細明體"),     QStringLiteral("标楷体"),
    QStringLiteral("SimSun"),      QStringLiteral("NSimSun"),    QStringLiteral("SimHei"),
    QStringLiteral("KaiTi_GB2312"), QStringLiteral("KaiTi"),     QStringLiteral("FangSong_GB2312"),
    QStringLiteral("PMingLiU"),    QStringLiteral("MingLiU"),
};

// Qt's Chinese catalogue still files the file dialog's "Folder", "File" and the like under
// the dialog, where they were before Qt 6 moved them to the icon provider.
class QtTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", source, disambiguation, n);
        return text;
    }
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    substituteFonts();
    // A Chinese program: day names in the calendars and the standard buttons ("是", "否") in
    // Chinese. Dates, times and numbers keep the fixed formats of Locale.h.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QtTranslator(this);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::setReporter(Reporter reporter) { currentReporter() = std::move(reporter); }

void Application::report(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::Abort&) {
        return;
    } catch (...) {
    }
    try {
        if (currentReporter())
            currentReporter()(error);
        else
            plainReport(error);
    } catch (...) {
        // A failing reporter must not unwind into the event loop either.
        qWarning().noquote() << "The exception reporter failed:" << describe(std::current_exception());
    }
}

// Without the program's reporter (a window run on its own): an engine error is still told in
// the user's words, its English text and SQL only in the warning output.
void Application::plainReport(std::exception_ptr error)
{
    const QString text = describe(error);
    qWarning().noquote() << "Unhandled exception:" << text;
    QString shown = text;
    try {
        std::rethrow_exception(error);
    } catch (const db::Error& engine) {
        shown = db::userText(engine);
    } catch (...) {
    }
    Dialogs::error(activeWindow(), QStringLiteral("错误信息"), shown);
}

QString Application::describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

void Application::substituteFonts()
{
    for (const QString& face : WindowsFaces)
        QFont::insertSubstitution(face, InstalledFace);
}

} // namespace ui
