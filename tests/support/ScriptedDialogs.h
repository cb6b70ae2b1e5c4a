// The test double of ui::Dialogs: installed while it lives, it records every box and dialog
// asked for and gives the answers the test queued. A dialog that needs an answer when none
// (or one of another kind) is queued fails the test, and so does an answer left unused.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/Dialogs.h"

class ScriptedDialogs : public ui::Dialogs {
public:
    enum class Kind { Warning, Error, Question, OpenFile, SaveFile, Folder, Colour, Font, Printer };

    struct Call {
        Kind kind;
        QString caption;
        QString text;   // the box's text; for file dialogs the start path
        QString filter; // file dialogs only, as given
        std::optional<Icon> icon;
        QWidget* owner; // for comparison only: it may be gone by the time the test looks
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Answers, used in the order queued.
    void answerYes() { queue({.kind = Kind::Question, .accepted = true}); }
    void answerNo() { queue({.kind = Kind::Question}); }
    // For a Yes/No/Cancel box (answerYes and answerNo serve it too).
    void answerCancel() { queue({.kind = Kind::Question, .cancelled = true}); }
    // For an open, save or folder dialog; empty text cancels.
    void answerPath(const QString& path) { queue({.kind = Kind::Folder, .path = path}); }
    void answerColour(std::optional<QColor> colour) { queue({.kind = Kind::Colour, .colour = colour}); }
    void answerFont(std::optional<QFont> font) { queue({.kind = Kind::Font, .font = font}); }
    void answerPrinter(bool accepted) { queue({.kind = Kind::Printer, .accepted = accepted}); }

    // From now on a dialog asked with no answer queued is declined (No, Cancel, no file)
    // instead of failing the test: for sweeps that only look at what is asked.
    void declineUnqueued() { declineUnqueued_ = true; }
    // From now on the message boxes are the real ones, still recorded, and need no answer
    // queued: for tests that look at a box on the screen and press its buttons.
    void showRealBoxes() { realBoxes_ = true; }

    // Runs while a dialog is "shown", after the call is recorded (to look at the screen then).
    std::function<void(const Call&)> onCall;

    const std::vector<Call>& calls() const { return calls_; }
    const Call& last() const;
    // The last dialog of that kind.
    const Call& last(Kind kind) const;
    QStringList texts() const;
    // The texts of the message boxes only, the file dialogs left out.
    QStringList boxTexts() const;
    void clear() { calls_.clear(); }

    bool showBox(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    Reply askYesNoCancel(QWidget* owner, const QString& caption, const QString& text) override;
    QString chooseFile(FileKind kind, QWidget* owner, const QString& caption, const QString& filter,
                       const QString& start) override;
    std::optional<QColor> chooseColour(QWidget* owner, const QString& caption, const QColor& initial) override;
    std::optional<QFont> chooseFont(QWidget* owner, const QString& caption, const QFont& initial) override;
    bool setUpPrinter(QWidget* owner, const QString& caption, QPrinter& printer, PrinterKind kind) override;

private:
    struct Answer {
        Kind kind = Kind::Question;
        bool accepted = false;
        bool cancelled = false;
        QString path = {};
        std::optional<QColor> colour = std::nullopt;
        std::optional<QFont> font = std::nullopt;
    };

    void queue(const Answer& answer) { answers_.push_back(answer); }
    void record(Call call);
    // The next answer when it is of that kind; otherwise a test failure and nullopt.
    std::optional<Answer> take(Kind kind, const QString& caption);

    ui::Dialogs* previous_;
    std::vector<Call> calls_;
    std::deque<Answer> answers_;
    bool declineUnqueued_ = false;
    bool realBoxes_ = false;
};

// Names for failure messages.
const char* kindName(ScriptedDialogs::Kind kind);
