// The shared routines of the list windows.
#include "ZWFormFunUnit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/OpenDirDialogUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/FindSimpleDialogUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Settings.h"
#include "platform/ui/Tag.h"

namespace {

// Captions past the twelfth are dropped, while a shorter list is taken whole.
constexpr int MaxSortItems = 12;
const QString StoreError = QStringLiteral("数据备份保存位置读取错误");
const QString Missing = QStringLiteral("此路径不存在,不能保存数据备份文件");
const QString NoNewFolder = QStringLiteral("没有指定新的保存数据备份文件的路径\n\r不能备份数据");

// The cursor and the progress window come back whatever happens while the query runs.
class FindProgress {
public:
    FindProgress()
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        thread_.Caption = QStringLiteral("正在读取数据，请稍候.....");
        thread_.Kind = crFind;
        thread_.Start();
    }
    ~FindProgress()
    {
        thread_.Stop();
        QApplication::restoreOverrideCursor();
    }
    void stop() { thread_.Stop(); }

private:
    TZWThread thread_;
};

// Takes off all trailing slashes before adding one: "/data//" gives "/data/", and the root "/"
// shrinks to nothing and comes back as "/".
QString withOneSlash(QString folder)
{
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder + u'/';
}

// The chosen folder, written to the value at once; empty when cancelled or not written.
QString chooseFolder(const QString& valueName, bool& chosen)
{
    TOpenDirDialog chooser;
    chooser.DialogType = TDialogType::Save;
    chooser.InitialDir = ui::Settings::read(valueName);
    // A cancel and a failed write both return an empty text, and chosen tells them apart:
    // CheckBackupFolder adds its own message after a cancel only, since a failed write has already
    // shown one.
    chosen = chooser.Execute();
    if (!chosen)
        return {};
    const QString folder = withOneSlash(chooser.GetDirectory());
    if (!ui::Settings::accessible() || !ui::Settings::write(valueName, folder)) {
        ShowWarningBoxFor(nullptr, StoreError);
        return {};
    }
    return folder;
}

} // namespace

QString SelectSortOrder(const QStringList& captions, const QStringList& fieldNames, const QString& alias,
                        const QString& title)
{
    TSelectItemForm form;
    // A list opens in its default order when no order is chosen.
    form.AllowCancel();
    // More than eight rows outgrow the designed height, so the window, the group and the button's
    // place have to change together.
    if (captions.size() > 8) {
        form.setFixedHeight(252);
        form.RadioGroup->resize(form.RadioGroup->width(), 166);
        form.Button_ok->move(form.Button_ok->x(), 214);
    }
    for (const QString& caption : captions.mid(0, MaxSortItems))
        form.RadioGroup->AddItem(QStringLiteral("按") + caption + QStringLiteral("排序"));
    form.setWindowTitle(title);
    ForceForegroundFocus(&form);
    form.exec();
    const int chosen = form.ChosenItem;
    // ChosenItem counts from 1: the second caption gives 2 and so takes fieldNames[1]. A number
    // outside the field list, such as that of a caption without a field, gives no order.
    if (chosen < 1 || chosen > fieldNames.size())
        return {};
    const QString& field = fieldNames[chosen - 1];
    // With alias "a" and field "Code" this gives " ORDER BY a.Code". The leading blank lets it
    // follow a statement directly, and the names go in unquoted.
    return QStringLiteral(" ORDER BY ") + (alias.isEmpty() ? field : alias + u'.' + field);
}

void RunFindQuery(TZWQuery& query, const QString& sql)
{
    {
        // The inner block ends the progress window and the busy cursor before one of the message
        // boxes below opens.
        FindProgress progress;
        // Closed before the SQL is replaced, so that the rows of the former statement are not
        // taken for the new result.
        query.CloseQuery();
        query.SQL() = QStringList{sql};
        query.OpenQuery();
    }
    if (query.IsEmpty()) {
        ShowWarningBoxFor(nullptr, QStringLiteral("没有找到符合条件的纪录"));
        return;
    }
    query.Next();
    query.Prior();
    ShowWarningBoxFor(nullptr, QStringLiteral("共找到 %1 个符合条件的纪录").arg(query.RecordCount()));
}

void SetFormImeName(QWidget* form, const QString& name)
{
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        auto* named = dynamic_cast<ZWImeNamed*>(widget);
        if (!named || ui::tag(widget) == 100)
            continue;
        // A control of a kind not tested below counts as text and gets the name.
        bool text = true;
        if (auto* edit = dynamic_cast<ZWLineEdit*>(widget))
            text = edit->EditType == etString;
        else if (auto* combo = dynamic_cast<TZWComboBox*>(widget))
            text = combo->EditType() == etString;
        else if (dynamic_cast<const ZWLookControl*>(widget)
                 && dynamic_cast<const ZWLookControl*>(widget)->LookKind() == ZWControlKind::DataGrid)
            text = false;
        // Numeric controls and grids are given an empty name instead of being passed over, so a
        // name set earlier is cleared.
        named->ImeName = text ? name : QString();
    }
    // The find dialogs are looked up by their own types and get the name whatever their Tag is.
    for (auto* dialog : form->findChildren<TFindFormDialog*>())
        dialog->ImeName = name;
    for (auto* dialog : form->findChildren<TFindSimpleFormDialog*>())
        dialog->ImeName = name;
}

QString GetGridFooterValue(const TZWNDBGrid& grid, const QString& fieldName)
{
    const db::DataSetModel* model = grid.Model();
    if (!model || model->columnCount() <= 1)
        return {};
    const db::DataSet* dataSet = model->dataSet();
    // A field that no column shows ends here, before the grid is asked for its footer.
    if (!dataSet || model->columnOf(dataSet->FindField(fieldName)) < 0)
        return {};
    return grid.FooterValue(fieldName);
}

QString GetBackupFolder(const QString& valueName, bool ask)
{
    if (!ui::Settings::accessible()) {
        ShowWarningBoxFor(nullptr, StoreError);
        return {};
    }
    const QString stored = ui::Settings::read(valueName);
    bool chosen = false;
    if (ask) {
        // Yes keeps the stored folder; no, or nothing stored yet, leads to the chooser.
        if (!stored.isEmpty() && ShowQuestionBox(QStringLiteral("是否备份文件保存到:\r") + stored))
            return stored;
        return chooseFolder(valueName, chosen);
    }
    // Without ask a stored folder is returned silently. Whether it still exists is not tested
    // here; CheckBackupFolder does that for the path it is given.
    if (!stored.isEmpty())
        return stored;
    ShowWarningBoxFor(nullptr, QStringLiteral("必须选择数据备份保存位置"));
    return chooseFolder(valueName, chosen);
}

QString CheckBackupFolder(const QString& valueName, const QString& path, bool offer)
{
    // "/bak/a.db" gives "/bak", and a path without a slash is itself taken as the folder. "/a.db"
    // leaves an empty text, which becomes "/" below so that the root is what gets tested.
    const qsizetype slash = path.lastIndexOf(u'/');
    QString folder = slash < 0 ? path : path.left(slash);
    const QString shown = folder;
    if (folder.isEmpty() && slash == 0)
        folder = QStringLiteral("/");
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return withOneSlash(folder);
    const QString head = QStringLiteral("指定保存数据备份文件的路径是:") + shown + QStringLiteral("\n\r");
    if (!offer) {
        ShowWarningBox(head + Missing);
        return {};
    }
    if (!ShowQuestionBox(head + QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) {
        ShowWarningBox(NoNewFolder);
        return {};
    }
    bool chosen = false;
    const QString picked = chooseFolder(valueName, chosen);
    if (!chosen) {
        ShowWarningBox(NoNewFolder);
        return {};
    }
    // The chooser has already told the user that the folder could not be stored, so no second
    // message follows.
    if (picked.isEmpty())
        return {};
    if (!QFileInfo(picked).isDir()) {
        ShowWarningBox(QStringLiteral("选择的保存数据备份文件的路径是:") + picked + QStringLiteral("\n\r") + Missing);
        return {};
    }
    return picked;
}
