// The child-window component.
#include "ZWChildUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>
#include <cmath>

#include "framework/controls/ZWDBGridUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/FindSimpleDialogUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Tag.h"

namespace {

// "宋体" 9 for simplified Chinese, the traditional face 10 otherwise; the size stays when asked.
void setLanguageFont(QWidget* widget, const QString& language, bool keepSize = false)
{
    // Works on a copy of the widget's font, so weight and style stay as they are. A language other
    // than GB, an empty one included, gets the traditional face.
    QFont font = widget->font();
    const bool gb = language == QLatin1String("GB");
    font.setFamily(gb ? QStringLiteral("宋体") : QStringLiteral("新細明體"));
    if (!keepSize)
        font.setPointSize(gb ? 9 : 10);
    widget->setFont(font);
}

// These controls need Up and Down for their own text cursor, so OwnerKeyDown does not move the
// focus from them.
bool isMemo(const QWidget* widget)
{
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// In a grid Up and Down change the row, so OwnerKeyDown leaves these keys to it.
bool isGrid(const QWidget* widget)
{
    return dynamic_cast<const TZWNDBGrid*>(widget) || dynamic_cast<const TZWDBGrid*>(widget);
}

// Tells whether moveFocus may stop at a widget. One with a focus proxy is passed over because it
// would hand the focus to another widget.
bool focusable(const QWidget* widget, const QWidget* owner)
{
    return widget->window() == owner && widget != owner && widget->isVisible() && widget->isEnabled()
           && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

} // namespace

// Starts without a parent so that the search for an existing TZWChild cannot find the new one. The
// parent is set once the check has passed; a second TZWChild on the same owner throws.
TZWChild::TZWChild(QWidget* owner) : QObject(nullptr), owner_(owner)
{
    if (owner && owner->findChild<TZWChild*>(QString(), Qt::FindDirectChildrenOnly))
        throw EInvalidOperation(QStringLiteral("TZWChild控件只能有一个"));
    setParent(owner);
}

TZWChild::~TZWChild()
{
    if (hooked_)
        qApp->removeEventFilter(this);
}

QString TZWChild::database() const { return DataBaseName.isEmpty() ? db::MainDatabaseName : DataBaseName; }

// Works once: a second call, or one without an owner, does nothing. From here on registered_ lets
// post() send messages, until an accepted close clears it.
void TZWChild::HookForm()
{
    if (!owner_ || hooked_)
        return;
    handle_ = ui::handleOf(owner_);
    registered_ = true;
    for (const QString& name : {ShowFormMessage, HideFormMessage, CloseFormMessage})
        ui::registerWindowMessage(name);
    owner_->installEventFilter(this);
    qApp->installEventFilter(this); // the form sees the keys before its controls
    hooked_ = true;
    ConfigureControls();
}

// Hands the colours, dialect, database and font to the objects that exist now; one created later
// is not reached. The tests for data objects stand side by side, so an object matching several
// types gets each treatment. Among the widgets the first matching branch ends with continue and
// decides alone.
void TZWChild::ConfigureControls()
{
    for (QObject* object : owner_->findChildren<QObject*>()) {
        if (auto* query = dynamic_cast<TZWQuery*>(object)) {
            query->SqlType = SqlType;
            query->ColorOnFocus = Color;
        }
        if (auto* dataSet = dynamic_cast<db::DataSet*>(object))
            dataSet->SetDatabaseName(database());
        if (auto* find = dynamic_cast<TFindFormDialog*>(object))
            find->SqlType = SqlType;
        if (auto* find = dynamic_cast<TFindSimpleFormDialog*>(object))
            find->SqlType = SqlType;
        if (auto* source = dynamic_cast<TZWDataSource*>(object)) {
            source->BrowseColor = Color;
            source->EditColor = EditColor;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            continue;
        const int tag = ui::tag(widget);
        if (auto* grid = dynamic_cast<TZWNDBGrid*>(widget)) {
            grid->ColorOnFocus = Color;
            grid->SetLookColor(Color);
            grid->setCursor(Qt::PointingHandCursor);
            // Tag 100 lets a grid keep its own font, while the colours are still set.
            if (tag != 100)
                setLanguageFont(grid, Language);
            continue;
        }
        if (auto* grid = dynamic_cast<TZWDBGrid*>(widget)) {
            grid->SetLookColors(Color, Color);
            grid->setCursor(Qt::PointingHandCursor);
            setLanguageFont(grid, Language);
            continue;
        }
        if (auto* tree = qobject_cast<QTreeView*>(widget)) {
            QPalette palette = tree->palette();
            palette.setColor(QPalette::Base, Color);
            tree->setPalette(palette);
            setLanguageFont(tree, Language);
            continue;
        }
        // A label with another tag, or one inside a ZWHolderEdit, keeps its font unless it is also
        // a ZWLookControl.
        if (qobject_cast<QLabel*>(widget) && tag == 0 && !widget->parentWidget()->inherits("ZWHolderEdit")) {
            setLanguageFont(widget, Language);
            continue;
        }
        auto* control = dynamic_cast<ZWLookControl*>(widget);
        if (!control || dynamic_cast<TZWDataSource*>(object))
            continue;
        const ZWControlKind kind = control->LookKind();
        // Both colours start as Color. Tag 3 gives the labelled kinds LabelColor for both, and tag
        // 100 gives the ownColours kinds EditColor and, with the focus, ColorOnFocus. So an Edit
        // with tag 100 changes colour on focus, while a DBEdit with tag 100 stays at Color.
        QColor normal = Color, focus = Color;
        const bool labelled = kind == ZWControlKind::Edit || kind == ZWControlKind::DBEdit || kind == ZWControlKind::DBMemo;
        const bool ownColours = kind == ZWControlKind::Edit || kind == ZWControlKind::ListBox
                                || kind == ZWControlKind::ComboBox || kind == ZWControlKind::ComboEdit
                                || kind == ZWControlKind::LComboEdit;
        if (tag == 3 && labelled)
            normal = focus = LabelColor;
        else if (tag == 100 && ownColours) {
            normal = EditColor;
            focus = ColorOnFocus;
        }
        control->SetLookColors(normal, focus);
        // With tag 10 just the family changes and the size stays.
        setLanguageFont(widget, Language, tag == 10);
    }
}

void TZWChild::GetRights(const QString& groupName, const QString& programName, TProgramRights& rights,
                         const QString& userId) const
{
    rights = ReadProgramRights(database(), groupName, programName, userId);
}

namespace {

// Valid indexes are 0 to 6; others give null, which the callers test before building a statement.
// A column name cannot be a bound parameter, so it is taken from the fixed table.
const char* rightColumn(int index) { return index >= 0 && index < 7 ? RightColumnNames[index] : nullptr; }

// The keys must match the placeholders in RowWhere and in the statements of WriteRight.
QVariantMap rowKey(const QString& userId, int groupId, int programId)
{
    return {{QStringLiteral("USE_ID"), userId}, {QStringLiteral("COMPOSE_ID"), groupId},
            {QStringLiteral("PROGRAM_ID"), programId}};
}

const QString RowWhere = QStringLiteral(" FROM SYS_RIGHT_TABLE WHERE USE_ID = :USE_ID AND COMPOSE_ID = :COMPOSE_ID "
                                        "AND PROGRAM_ID = :PROGRAM_ID");

} // namespace

void TZWChild::ReadRight(const QString& userId, int groupId, QString& value, int rightIndex, int programId) const
{
    // Set first, so an index out of range, a missing row or an empty field leaves the answer at 否.
    value = QStringLiteral("否");
    const char* column = rightColumn(rightIndex);
    if (!column)
        return;
    const QString read = SelectValue(database(), QStringLiteral("SELECT ") + QLatin1String(column) + RowWhere,
                                     rowKey(userId, groupId, programId));
    if (!read.isEmpty())
        value = read;
}

bool TZWChild::WriteRight(const QString& userId, int groupId, const QString& value, int rightIndex, int programId) const
{
    const char* column = rightColumn(rightIndex);
    if (!column)
        return false;
    QVariantMap params = rowKey(userId, groupId, programId);
    // Decides between UPDATE and INSERT. An inserted row names one right column, and the others
    // get the table's defaults.
    const bool exists = !SelectValue(database(), QStringLiteral("SELECT USE_ID") + RowWhere, params).isEmpty();
    // Added after the existence query, whose statement has no VALUE placeholder.
    params.insert(QStringLiteral("VALUE"), value);
    const QString name = QLatin1String(column);
    const QString sql = exists ? QStringLiteral("UPDATE SYS_RIGHT_TABLE SET ") + name
                                     + QStringLiteral(" = :VALUE WHERE USE_ID = :USE_ID AND COMPOSE_ID = :COMPOSE_ID "
                                                      "AND PROGRAM_ID = :PROGRAM_ID")
                               : QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ") + name
                                     + QStringLiteral(") VALUES (:USE_ID, :COMPOSE_ID, :PROGRAM_ID, :VALUE)");
    return ExecSql(database(), sql, params);
}

void TZWChild::post(const QString& message)
{
    if (registered_)
        ui::postWindowMessage(message, handle_);
}

namespace {

// Owned by the main window, a child window stays above it and only above it: the window system
// keeps a dialog-type window over its transient parent, while a plain window falls behind the
// main window at its first click and one that stays on top covers every other program.
void keepAboveMainWindow(QWidget* window, QWidget* main)
{
    if (!main || window == main)
        return;
    const Qt::WindowFlags flags =
        (window->windowFlags() & ~Qt::WindowType_Mask & ~Qt::WindowStaysOnTopHint) | Qt::Dialog;
    // Both calls hide a visible window, so this has to run before show(). A window without a
    // parent now belongs to the main window and is deleted with it.
    if (!window->parentWidget())
        window->setParent(main, flags);
    else
        window->setWindowFlags(flags);
}

} // namespace

ui::WindowHandle TZWChild::ShowChild(int showMode)
{
    showMode_ = showMode;
    try {
        // The place is counted from the main window's frame, wherever that stands.
        QWidget* main = ui::mainWindow();
        const QRect mainFrame = main ? main->frameGeometry() : QRect();
        const int mainWidth = main ? main->width() : 0;
        // Centres the window with a small shift, at most 90 down. A main frame 800 high and a
        // window 600 high give 200 / 2 + 5 = 105, which is cut to 90.
        const int top = std::min(90, int(std::nearbyint((mainFrame.height() - owner_->height()) / 2.0 + 5)));
        // At least 2 from the left: a main window 1024 wide and a window 680 wide give 172 - 1 =
        // 171, while a window wider than the main one gives 2.
        const int left = std::max(2, int(std::nearbyint((mainWidth - owner_->width()) / 2.0 - 1)));
        const QPoint origin = main ? mainFrame.topLeft() : QPoint();
        // Tag 10 skips the centring and puts the window 4 pixels up and left of the main frame's
        // corner.
        const QPoint place = origin + (ui::tag(owner_) == 10 ? QPoint(-4, -4) : QPoint(left, top));
        post(ShowFormMessage);
        if (!owner_->isVisible()) {
            keepAboveMainWindow(owner_, main);
            // Placed before it is shown, the window system puts the frame there, title bar included.
            owner_->move(place);
            owner_->show();
        } else {
            owner_->move(place);
        }
        return handle_;
    } catch (...) {
        // Posted directly and not through post(), so it goes out even when registered_ is false.
        // The exception ends here, and the caller sees a handle of 0.
        ui::postWindowMessage(CloseFormMessage, handle_);
        return 0;
    }
}

void ShowChildWindow(QWidget* window)
{
    // Looks at direct children only, so the TZWChild of a form nested inside the window is not
    // taken for its own.
    if (auto* child = window->findChild<TZWChild*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->NotTopShow = true;
        child->ShowChild(ChildShowMode);
    } else {
        window->show();
    }
    // Opened for the user, it comes to the front with the focus, above the main window.
    window->raise();
    window->activateWindow();
}

// Called from the form's destructor while the children still exist; destroyed_ turns a second call
// into nothing. The data sets are closed first, then the grids and sources are detached, and
// OnDestroy runs last.
void TZWChild::OwnerDestroy()
{
    if (destroyed_ || !owner_)
        return;
    destroyed_ = true;
    for (auto* dataSet : owner_->findChildren<db::DataSet*>())
        dataSet->Close();
    for (auto* grid : owner_->findChildren<TZWNDBGrid*>()) {
        // The layout is saved while the grid still has its data source, before the next step takes
        // it away.
        grid->SaveLayout();
        // Controls going one by one must not move rows or recolour the others meanwhile.
        grid->SetDataSource(nullptr);
    }
    for (auto* source : owner_->findChildren<db::DataSource*>())
        source->SetDataSet(nullptr);
    if (OnDestroy)
        OnDestroy();
}

// Goes round the focus chain, which is a ring, until it meets a focusable control or is back at
// the start. It returns true even when no other control can take the focus, so the key is used up;
// false means that nothing had the focus.
bool TZWChild::moveFocus(bool forward)
{
    QWidget* from = QApplication::focusWidget();
    if (!from)
        return false;
    QWidget* next = from;
    do
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    while (next != from && !focusable(next, owner_));
    if (next != from)
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool TZWChild::OwnerKeyDown(QKeyEvent* event)
{
    bool consumed = false;
    // Switching these moves off leaves OnKeyDown below working, so the function keys do not depend
    // on them.
    if (EnterMove && Options != 0) {
        QWidget* focused = QApplication::focusWidget();
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (Options & moEnter)) {
            bool handled = false;
            if (auto* edit = dynamic_cast<TZWEdit*>(focused); edit && edit->OnSelect)
                edit->OnSelect(handled);
            else if (auto* masked = dynamic_cast<TZWMEdit*>(focused); masked && masked->OnSelect)
                masked->OnSelect(handled);
            // An OnSelect that handled Enter keeps the focus where it is. In a TZWDBMemo the key
            // is not consumed here, so it can reach the memo as a line break.
            if (!handled && !dynamic_cast<TZWDBMemo*>(focused))
                consumed = moveFocus(true);
            else
                consumed = handled;
        } else if ((key == Qt::Key_Down || key == Qt::Key_Up) && (Options & moUpDn) && focused && !isGrid(focused)
                   && !isMemo(focused)) {
            consumed = moveFocus(key == Qt::Key_Down);
        }
    }
    // The form's handler accepts the keys it acts on, so they go no further.
    event->ignore();
    if (OnKeyDown)
        OnKeyDown(event);
    // A key that has already moved the focus still reaches OnKeyDown. Either result keeps it from
    // the control.
    return consumed || event->isAccepted();
}

bool TZWChild::OwnerCloseQuery()
{
    bool canClose = true;
    for (auto* dataSet : owner_->findChildren<db::DataSet*>()) {
        const auto state = dataSet->State();
        // A data set with a Tag other than 0 is left out of this check, so its open edit does not
        // hold up the close here.
        if (dataSet->Tag() == 0 && (state == db::DataSetState::Insert || state == db::DataSetState::Edit)) {
            ShowWarningBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    // Clearing registered_ stops later posts, so the close message goes out once even if the query
    // is asked again.
    if (canClose && registered_) {
        post(CloseFormMessage);
        registered_ = false;
    }
    return canClose;
}

void TZWChild::OwnerShow()
{
    if (firstShowDone_)
        return;
    // Set before the handler runs, so a show event caused by OnShow does not start it again.
    firstShowDone_ = true;
    if (OnShow)
        OnShow();
}

void TZWChild::windowStateChanged()
{
    // The platform may tell a change twice; only a change from the state last seen counts.
    const Qt::WindowStates old = lastState_;
    const Qt::WindowStates now = owner_->windowState();
    if (now == old)
        return;
    lastState_ = now;
    // True when the window leaves the minimised or maximised state for the normal one. Going from
    // minimised to maximised does not count.
    const bool restored = (old & (Qt::WindowMinimized | Qt::WindowMaximized)) && !(now & (Qt::WindowMinimized | Qt::WindowMaximized));
    // A RestoreTop of 0 switches this off; otherwise the window keeps its x and gets that top.
    if (RestoreTop != 0 && restored)
        owner_->move(owner_->x(), RestoreTop);
    if (!registered_)
        return;
    if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized)) {
        // With MainMenuChange set, minimising the child brings the main window's tool bars and
        // MainPanel back.
        if (QWidget* main = MainMenuChange ? ui::mainWindow() : nullptr) {
            for (auto* bar : main->findChildren<QToolBar*>())
                bar->setVisible(true);
            if (auto* panel = main->findChild<QWidget*>(QStringLiteral("MainPanel")))
                panel->setVisible(true);
        }
        post(HideFormMessage);
    } else if ((now & Qt::WindowMaximized) || restored) {
        // A window that comes back from minimised to maximised is caught by the first test,
        // although restored is false.
        post(ShowFormMessage);
    }
}

// Installed on the application as well as on the owner, so events of foreign objects arrive too.
// Apart from key presses, events of objects other than the owner pass untouched.
bool TZWChild::eventFilter(QObject* watched, QEvent* event)
{
    if (!owner_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        // Seen once, at the control that has the focus, before the control itself.
        QWidget* focused = QApplication::focusWidget();
        // A key press that a control leaves is offered to its parents in turn. Taking it at the
        // focused control alone, or at the owner when nothing has the focus, keeps those repeats
        // out.
        const bool first = watched == focused || (!focused && watched == owner_);
        if (first && static_cast<QWidget*>(watched)->window() == owner_) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A key the form leaves goes on as it came: ignored, the control's own handling of it
            // (Tab moving the focus) would be passed on to the parent and done there once more.
            const bool accepted = key->isAccepted();
            const bool consumed = OwnerKeyDown(key);
            // OwnerKeyDown has ignored the event for its own test, so the earlier flag is put back
            // here.
            key->setAccepted(consumed || accepted);
            return consumed;
        }
        return false;
    }
    if (watched != owner_)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        // Ignoring the event keeps the window open, and returning true keeps it from the form's
        // closeEvent, so FormClose does not mark the window for deletion.
        if (!OwnerCloseQuery()) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::Show:
        OwnerShow();
        return false;
    case QEvent::WindowStateChange:
        windowStateChanged();
        return false;
    default:
        return false;
    }
}
