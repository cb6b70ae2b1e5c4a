// The application object: no exception ever unwinds through Qt's event dispatch. A silent
// abort ends there without a word; any other exception goes to the exception reporter.
// It also maps the font faces the windows name onto an installed face and makes Chinese the
// language of Qt's own texts.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace ui {

class Application : public QApplication {
    Q_OBJECT
public:
    using Reporter = std::function<void(std::exception_ptr)>;

    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The exception reporter; an empty one restores the plain report (logged, then shown in
    // an error box captioned "错误信息").
    static void setReporter(Reporter reporter);
    // Hands an exception to the reporter; db::Abort is dropped. Never raises.
    static void report(std::exception_ptr error);
    static void plainReport(std::exception_ptr error);
    // The text an exception shows.
    static QString describe(std::exception_ptr error);

    // Every face the windows name ("宋体", "楷体_GB2312", "新細明體", …) resolves to the
    // installed Chinese face.
    static void substituteFonts();
};

} // namespace ui
