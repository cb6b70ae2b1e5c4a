// The edge sweep.
#include "WindowEdges.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "support/ScriptedDialogs.h"

namespace test {

namespace {

// The function keys are counted from F1, so their enumerators must stay consecutive: F5 is four
// past F1 and gives Qt::Key_F5. The close box has no key, and PressEdge closes the window directly
// instead.
int keyOf(Edge edge)
{
    switch (edge) {
    case Edge::Enter: return Qt::Key_Return;
    case Edge::Esc: return Qt::Key_Escape;
    case Edge::CloseBox: return 0;
    default: return Qt::Key_F1 + (int(edge) - int(Edge::F1));
    }
}

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown.insert(widget);
    return shown;
}

// Records and closes every window shown since `before`, the swept one aside. A dialog is ended
// as cancelled without its own reject, which may stand for OK; other windows are hidden, which
// also ends their modal loop.
void closeNewWindows(const QSet<QWidget*>& before, QWidget* swept, QStringList& opened)
{
    for (QWidget* widget : shownWindows()) {
        // Windows already shown before the key belong to the test and are left alone.
        if (widget == swept || before.contains(widget))
            continue;
        opened << QString::fromLatin1(widget->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->QDialog::done(QDialog::Rejected);
        else
            widget->hide();
    }
}

} // namespace

const std::vector<Edge>& AllEdges()
{
    static const std::vector<Edge> edges = {Edge::Enter, Edge::Esc, Edge::CloseBox, Edge::F1, Edge::F2,
                                            Edge::F3,    Edge::F4,  Edge::F5,       Edge::F6, Edge::F7,
                                            Edge::F8,    Edge::F9,  Edge::F10,      Edge::F11, Edge::F12};
    return edges;
}

QString EdgeName(Edge edge)
{
    switch (edge) {
    case Edge::Enter: return QStringLiteral("Enter");
    case Edge::Esc: return QStringLiteral("Esc");
    case Edge::CloseBox: return QStringLiteral("close box");
    // F12 is eleven past F1, and the added one makes it "F12".
    default: return QStringLiteral("F%1").arg(int(edge) - int(Edge::F1) + 1);
    }
}

// Joins the effects in a fixed order, as in "closed; wrote; opened X". A key that did nothing
// gives an empty text, which is also what expectedOf returns for an unlisted key.
QString EdgeOutcome::Describe() const
{
    QStringList parts;
    if (closed)
        parts << (accepted ? QStringLiteral("accepted") : QStringLiteral("closed"));
    if (written)
        parts << QStringLiteral("wrote");
    for (const QString& window : opened)
        parts << QStringLiteral("opened ") + window;
    for (const QString& message : messages)
        parts << QStringLiteral("said ") + message;
    return parts.join(QStringLiteral("; "));
}

// Hashes the tables' names and contents, so that two calls tell whether anything was written in
// between without knowing where.
QString DataFingerprint(db::Database& database)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& table : database.tableNames()) {
        // Tables with this in their name are left out, so a change in them does not count as a
        // write.
        if (table.contains(QStringLiteral("DBGRID"), Qt::CaseInsensitive))
            continue;
        db::Statement rows(database, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        hash.addData(table.toUtf8());
        while (rows.step())
            for (int column = 0; column < rows.columnCount(); ++column) {
                // A null is hashed as a byte of its own, which sets it apart from an empty text.
                hash.addData(rows.isNull(column) ? QByteArrayView("\x01") : QByteArrayView(rows.text(column).toUtf8()));
                // The mark after each value keeps neighbours apart: "ab", "c" and "a", "bc" would
                // otherwise hash alike.
                hash.addData(QByteArrayView("\x02"));
            }
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Takes the state before the key, sends it, lets events run and compares. Unqueued dialogs are
// declined from here on, also after the return, so that none fails the test for want of an answer.
EdgeOutcome PressEdge(QWidget& window, Edge edge, db::Database& database, ScriptedDialogs& dialogs)
{
    dialogs.declineUnqueued();
    EdgeOutcome outcome;
    const QSet<QWidget*> before = shownWindows();
    const QString data = DataFingerprint(database);
    const size_t said = dialogs.calls().size();
    // Becomes null if the window deletes itself while handling the key, which the checks below
    // rely on.
    QPointer<QWidget> swept(&window);
    // Windows that a key brings up modally are closed from their own event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { closeNewWindows(before, swept, outcome.opened); });
    poll.start(5);
    if (edge == Edge::CloseBox) {
        window.close();
    } else {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QWidget* focused = QApplication::focusWidget();
        // The key goes to the focused field if it is in this window, so that the field's own
        // handling takes part; otherwise to the window itself.
        QWidget* target = focused && focused->window() == &window ? focused : &window;
        QTest::keyClick(target, Qt::Key(keyOf(edge)));
    }
    QApplication::processEvents();
    poll.stop();
    // Catches a window that came up after the last tick of the timer or did not block.
    closeNewWindows(before, swept, outcome.opened);
    outcome.closed = !swept || !swept->isVisible();
    // A deleted dialog can no longer be asked for its result, so it is told as closed, not
    // accepted.
    if (auto* dialog = qobject_cast<QDialog*>(swept.data()); dialog && outcome.closed)
        outcome.accepted = dialog->result() == QDialog::Accepted;
    outcome.written = DataFingerprint(database) != data;
    // Starts at the count taken before the key, so earlier messages are not told again.
    for (size_t i = said; i < dialogs.calls().size(); ++i)
        outcome.messages << dialogs.calls()[i].text;
    return outcome;
}

namespace {

// Unlisted keys are expected to do nothing, and an unlisted close box to close the window. If an
// edge is listed twice, the later entry wins.
QString expectedOf(const std::vector<std::pair<Edge, QString>>& listed, Edge edge)
{
    QString expected = edge == Edge::CloseBox ? QStringLiteral("closed") : QString();
    for (const auto& [key, outcome] : listed)
        if (key == edge)
            expected = outcome;
    return expected;
}

// The base class's done is called by name, so an override in the window cannot keep it open or act
// on the ending. Hiding covers windows that are not dialogs.
void endWindow(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->QDialog::done(QDialog::Rejected);
    window.hide();
}

QWidget* shownOfClass(const char* className, const QWidget* besides)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != besides && widget->isVisible() && widget->inherits(className))
            return widget;
    return nullptr;
}

} // namespace

void SweepEdges(const EdgeRow& row, db::Database& database, ScriptedDialogs& dialogs)
{
    // The empty function means that outcomes are compared as described, without rewording.
    SweepEdges(row, database, dialogs, {});
}

void SweepEdges(const EdgeRow& row, db::Database& database, ScriptedDialogs& dialogs,
                const std::function<QString(const QString& described)>& tell)
{
    for (Edge edge : AllEdges()) {
        const QString expected = expectedOf(row.expected, edge);
        // Each edge gets a fresh window, so one key's effects on the window do not reach the next;
        // the database is shared by all of them.
        std::unique_ptr<QWidget> window = row.open();
        if (!window) {
            ADD_FAILURE() << row.name << ": not opened";
            return;
        }
        if (!window->isVisible())
            window->show();
        dialogs.clear();
        const QPointer<QWidget> alive(window.get());
        const EdgeOutcome outcome = PressEdge(*window, edge, database, dialogs);
        const QString described = tell ? tell(outcome.Describe()) : outcome.Describe();
        // Told as text: the outcomes are Chinese.
        EXPECT_TRUE(described == expected)
            << row.name << ", " << EdgeName(edge).toStdString() << ": \"" << described.toStdString()
            << "\", where \"" << expected.toStdString() << "\"";
        // A window that deleted itself must be released, or the unique_ptr would delete it a
        // second time.
        if (!alive) { // a window deleted on close
            (void)window.release();
            continue;
        }
        endWindow(*window);
    }
}

// The opener's show call blocks while the modal window is up, so the key is pressed from a timer
// that runs inside that window's event loop.
void SweepModalEdges(const ModalEdgeRow& row, db::Database& database, ScriptedDialogs& dialogs)
{
    for (Edge edge : AllEdges()) {
        const QString expected = expectedOf(row.expected, edge);
        std::unique_ptr<QWidget> opener = row.open();
        if (!opener) {
            ADD_FAILURE() << row.name << ": no opener";
            return;
        }
        const QPointer<QWidget> openerAlive(opener.get());
        dialogs.clear();
        std::optional<EdgeOutcome> outcome;
        QString before, told;
        QTimer poll;
        // Counts ticks without the expected window: past 400 ticks of 5 ms, about two seconds,
        // other modal windows are ended.
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QPointer<QWidget> window = shownOfClass(row.windowClass, opener.get());
            if (!window) {
                // A window of another kind came instead: end it, so that the opener returns.
                if (++tries > 400)
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (widget != opener.get() && widget->isVisible() && widget->isModal())
                            endWindow(*widget);
                return;
            }
            // Stopped first, because the event processing below would otherwise fire this timer
            // again and press the key twice.
            poll.stop();
            // The window takes the focus as a user finds it, before the test acts on it.
            window->activateWindow();
            QApplication::setActiveWindow(window);
            QApplication::processEvents();
            // Activation may itself have closed the window; the outcome then stays unset and is
            // reported below as not shown.
            if (!window || !window->isVisible())
                return;
            if (row.prepare)
                row.prepare(*window);
            // Taken after the preparation, so that what it writes or changes is not put down to
            // the key.
            before = DataFingerprint(database);
            const QString was = row.state ? row.state(*window) : QString();
            outcome = PressEdge(*window, edge, database, dialogs);
            if (window && window->isVisible()) {
                if (const QString now = row.state ? row.state(*window) : QString(); now != was)
                    told = QStringLiteral("now ") + now;
                // A window that survived the key is ended here, or the opener's show call would
                // not return.
                endWindow(*window);
            }
        });
        poll.start(5);
        row.show(*opener);
        poll.stop();
        if (!outcome) {
            ADD_FAILURE() << row.name << ", " << EdgeName(edge).toStdString() << ": " << row.windowClass
                          << " was not shown; said " << dialogs.texts().join(QStringLiteral("; ")).toStdString();
        } else {
            // The opener may write only after the window has closed, so the data is compared once
            // more. This counts only if the key closed the window, not if the test ended it.
            if (outcome->closed && !outcome->written && DataFingerprint(database) != before)
                outcome->written = true;
            QStringList parts{outcome->Describe(), told};
            // Empty parts go before joining, so "closed" with no state change stays "closed" and
            // gains no trailing separator.
            parts.removeAll(QString());
            const QString described = parts.join(QStringLiteral("; "));
            EXPECT_TRUE(described == expected)
                << row.name << ", " << EdgeName(edge).toStdString() << ": \"" << described.toStdString()
                << "\", where \"" << expected.toStdString() << "\"";
        }
        if (!openerAlive) {
            (void)opener.release();
            continue;
        }
        endWindow(*opener);
    }
}

} // namespace test
