// The recording double of the dialog service.
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// Maps the file dialog asked for to the kind it is recorded under; Folder leaves the switch for
// the final return, so each path yields a value.
ScriptedDialogs::Kind fileKind(ui::Dialogs::FileKind kind)
{
    switch (kind) {
    case ui::Dialogs::FileKind::Open:
        return ScriptedDialogs::Kind::OpenFile;
    case ui::Dialogs::FileKind::Save:
        return ScriptedDialogs::Kind::SaveFile;
    case ui::Dialogs::FileKind::Folder:
        break;
    }
    return ScriptedDialogs::Kind::Folder;
}

ScriptedDialogs::Kind boxKind(ui::Dialogs::Icon icon)
{
    switch (icon) {
    case ui::Dialogs::Icon::Warning:
        return ScriptedDialogs::Kind::Warning;
    case ui::Dialogs::Icon::Error:
        return ScriptedDialogs::Kind::Error;
    case ui::Dialogs::Icon::Question:
        break;
    }
    return ScriptedDialogs::Kind::Question;
}

bool isPathKind(ScriptedDialogs::Kind kind)
{
    return kind == ScriptedDialogs::Kind::OpenFile || kind == ScriptedDialogs::Kind::SaveFile ||
           kind == ScriptedDialogs::Kind::Folder;
}

// A path answers any of the three file dialogs.
bool answers(ScriptedDialogs::Kind answer, ScriptedDialogs::Kind asked)
{
    return answer == asked || (isPathKind(answer) && isPathKind(asked));
}

} // namespace

// The enum value is the index, so the names must stay in the order Kind declares them: OpenFile is
// 3 and gives "open file".
const char* kindName(ScriptedDialogs::Kind kind)
{
    static const char* const names[] = {"warning", "error", "question", "open file", "save file",
                                        "folder", "colour", "font", "printer"};
    return names[int(kind)];
}

// What install returns is kept for the destructor to put back, so several of these must end in the
// reverse order of their making.
ScriptedDialogs::ScriptedDialogs() : previous_(ui::Dialogs::install(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    ui::Dialogs::install(previous_);
    // Whatever is still queued was never taken, and each such answer is reported on its own. Path
    // answers are all queued as Folder, hence the wider wording.
    for (const Answer& answer : answers_)
        ADD_FAILURE() << "an answer to a " << (isPathKind(answer.kind) ? "file or folder" : kindName(answer.kind))
                      << " dialog was queued but never asked for";
}

const ScriptedDialogs::Call& ScriptedDialogs::last() const
{
    // Static, so the reference returned after a failure stays valid. A reference to a real call
    // holds only until the next dialog is recorded or the calls are cleared.
    static const Call none{Kind::Warning, {}, {}, {}, std::nullopt, nullptr};
    if (calls_.empty()) {
        ADD_FAILURE() << "no dialog was shown";
        return none;
    }
    return calls_.back();
}

const ScriptedDialogs::Call& ScriptedDialogs::last(Kind kind) const
{
    static const Call none{Kind::Warning, {}, {}, {}, std::nullopt, nullptr};
    // Searched from the back, so the newest call of that kind wins.
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call)
        if (call->kind == kind)
            return *call;
    ADD_FAILURE() << "no " << kindName(kind) << " dialog was shown";
    return none;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList texts;
    for (const Call& call : calls_)
        texts << call.text;
    return texts;
}

QStringList ScriptedDialogs::boxTexts() const
{
    QStringList texts;
    // Only the message boxes are recorded with an icon; the choosers and the printer dialog leave
    // it unset.
    for (const Call& call : calls_)
        if (call.icon)
            texts << call.text;
    return texts;
}

void ScriptedDialogs::record(Call call)
{
    // Stored before the callback runs, so the callback already finds this call through last() and
    // calls().
    calls_.push_back(std::move(call));
    if (onCall)
        onCall(calls_.back());
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(Kind kind, const QString& caption)
{
    // Declining applies only to an empty queue; an answer of the wrong kind still fails below. The
    // answer made here has no path, colour or font, so each kind of dialog reads it as declined.
    if (answers_.empty() && declineUnqueued_)
        return Answer{.kind = kind, .cancelled = true};
    // A mismatched answer stays at the front. With a Yes queued, a file dialog fails here and gets
    // nullopt, and the Yes still waits for the next question.
    if (answers_.empty() || !answers(answers_.front().kind, kind)) {
        ADD_FAILURE() << "a " << kindName(kind) << " dialog \"" << caption.toStdString() << "\" was shown with "
                      << (answers_.empty() ? std::string("no answer queued")
                                           : std::string("an answer for a ") + kindName(answers_.front().kind) +
                                                 " dialog next in the queue");
        return std::nullopt;
    }
    Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool ScriptedDialogs::showBox(QWidget* owner, const QString& caption, const QString& text, Icon icon)
{
    const Kind kind = boxKind(icon);
    record({kind, caption, text, {}, icon, owner});
    // Real boxes return before the queue is touched, so queued answers remain for other dialogs.
    if (realBoxes_)
        return ui::Dialogs::system().showBox(owner, caption, text, icon);
    // Warnings and errors have nothing to choose, so they use up no answer.
    if (kind != Kind::Question)
        return true;
    const auto answer = take(kind, caption + QStringLiteral(": ") + text);
    return answer && answer->accepted;
}

ui::Dialogs::Reply ScriptedDialogs::askYesNoCancel(QWidget* owner, const QString& caption, const QString& text)
{
    // Recorded as a Question although its icon is Warning, so last(Kind::Question) finds it.
    record({Kind::Question, caption, text, {}, Icon::Warning, owner});
    if (realBoxes_)
        return ui::Dialogs::system().askYesNoCancel(owner, caption, text);
    const auto answer = take(Kind::Question, caption + QStringLiteral(": ") + text);
    // A failed take counts as Cancel too. A queued No has neither flag set and so falls through to
    // Reply::No.
    if (!answer || answer->cancelled)
        return Reply::Cancel;
    return answer->accepted ? Reply::Yes : Reply::No;
}

QString ScriptedDialogs::chooseFile(FileKind fileKindAsked, QWidget* owner, const QString& caption,
                                    const QString& filter, const QString& start)
{
    const Kind kind = fileKind(fileKindAsked);
    record({kind, caption, start, filter, std::nullopt, owner});
    const auto answer = take(kind, caption);
    // An empty path means cancelled, whether the test queued one or no fitting answer was there.
    return answer ? answer->path : QString();
}

std::optional<QColor> ScriptedDialogs::chooseColour(QWidget* owner, const QString& caption, const QColor& initial)
{
    record({Kind::Colour, caption, initial.name(), {}, std::nullopt, owner});
    const auto answer = take(Kind::Colour, caption);
    return answer ? answer->colour : std::nullopt;
}

std::optional<QFont> ScriptedDialogs::chooseFont(QWidget* owner, const QString& caption, const QFont& initial)
{
    record({Kind::Font, caption, initial.family(), {}, std::nullopt, owner});
    const auto answer = take(Kind::Font, caption);
    return answer ? answer->font : std::nullopt;
}

bool ScriptedDialogs::setUpPrinter(QWidget* owner, const QString& caption, QPrinter&, PrinterKind)
{
    record({Kind::Printer, caption, {}, {}, std::nullopt, owner});
    const auto answer = take(Kind::Printer, caption);
    // The printer itself is left untouched; only the accepted flag is answered.
    return answer && answer->accepted;
}
