/*
 * Lets the user search for archives, lists the matches and asks for confirmation before they are
 * purged; the purge itself is not done here, the form only closes with mrOk. On showing,
 * readLayout builds one field list from the layout table and gives it to the query, the grid and
 * the search dialog. Then find turns the search into condition_, and list builds the SELECT from
 * that condition, the field list and the sort order. An empty condition_ means every archive, so
 * it must not be used to say that nothing was chosen.
 */
#include "DeleteArchivesFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/PickListUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

// Compares the column with its own name as a text, which no ordinary record id equals, so the list
// comes up empty. It stands for "nothing chosen", since an empty condition would list everything.
const QString TDeleteArchivesForm::NoArchiveCondition = u"ARCHIVE_RECORD_ID = 'ARCHIVE_RECORD_ID'"_s;

namespace {

const QString ConditionCaption = u"查找条件："_s;

// The layout written when the archive layout table is empty.
struct DefaultLayoutRow {
    const char16_t* name;
    const char16_t* caption;
    const char16_t* type;
    const char16_t* kind;
    // Stored as FIELD_WIDTH, which readLayout does not use; the width in the list comes from
    // displayWidth.
    int width;
    int displayWidth;
    int order;
};

constexpr DefaultLayoutRow DefaultLayout[] = {
    {u"ARCHIVE_ID", u"档案编号", u"String", u"T", 30, 20, 1},
    {u"ARCHIVE_NAME", u"档案名称", u"String", u"T", 180, 60, 2},
    {u"DATE_FIELD1", u"档案日期", u"Date", u"D", 0, 10, 5},
    {u"TEXT_FIELD1", u"保密等级", u"String", u"DT", 50, 20, 6},
    {u"TEXT_FIELD2", u"存放位置", u"String", u"DT", 50, 20, 7},
    {u"TEXT_NOTE", u"档案备注", u"String", u"T", 255, 120, 21},
};

void seedDefaultLayout()
{
    db::Database& database = db::Database::named(db::MainDatabaseName);
    // Committed only after the loop, so that the rows go in together. A partial set would leave
    // the table no longer empty, and readLayout would then not seed the remaining rows.
    db::Transaction transaction(database);
    for (const DefaultLayoutRow& row : DefaultLayout) {
        // FIELD_ORDER_TYPE is fixed to '是', so readLayout offers every seeded field as a sort
        // field.
        db::Statement insert(database, u"INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                                       "FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER, "
                                       "FIELD_ORDER_TYPE) VALUES (?, ?, ?, ?, ?, ?, ?, '是')"_s);
        insert.bind(0, QString::fromUtf16(row.name));
        insert.bind(1, QString::fromUtf16(row.caption));
        insert.bind(2, QString::fromUtf16(row.type));
        insert.bind(3, QString::fromUtf16(row.kind));
        insert.bind(4, row.width);
        insert.bind(5, row.displayWidth);
        insert.bind(6, row.order);
        insert.execute();
    }
    transaction.commit();
}

} // namespace

TDeleteArchivesForm::TDeleteArchivesForm(QWidget* owner) : TZWAppPopForm(owner)
{
    setObjectName(u"DeleteArchivesForm"_s);
    setWindowTitle(u"档案删除窗口"_s);
    // Equal minimum and maximum sizes fix the window, as the controls below are placed at absolute
    // positions without a layout.
    setMinimumSize(830, 500);
    setMaximumSize(830, 500);
    resize(830, 500);
    Query->SetDatabaseName(db::MainDatabaseName);
    DBGrid->setGeometry(8, 8, 814, 420);
    Label1 = new QLabel(ConditionCaption, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(10, 436, 810, 20);
    Label1->setAlignment(Qt::AlignCenter);
    // The list only chooses what the purge deletes: nothing is edited or printed here.
    for (QPushButton* push : {button_add, button_edit, button_delete, button_save, button_cancel, Button_Print})
        push->hide();
    button_find->setText(u"查找"_s);
    button_Ok->setText(u"删除"_s);
    button_close->setText(u"关闭"_s);
    Panel2->setGeometry(0, 460, 830, 40);
    button_find->setGeometry(500, 8, 75, 25);
    button_Ok->setGeometry(590, 8, 75, 25);
    button_close->setGeometry(680, 8, 75, 25);
    // Must exist before FormCreate, which sets its properties.
    FindFormDialog = new TFindFormDialog(this);
    FormCreate();
}

// The picker is created without a parent, so Qt does not delete it with the form. It may still be
// null here, which delete accepts.
TDeleteArchivesForm::~TDeleteArchivesForm() { delete typePicker_; }

void TDeleteArchivesForm::FormCreate()
{
    TZWAppPopForm::FormCreate();
    DBGrid->LayoutFormName = u"DeleteArchivesForm"_s;
    DBGrid->LayoutTable = u"SYS_ARCHIVE_DBGRID_TABLE"_s;
    DBGrid->LayoutUserId = CurrentUserId;
    DBGrid->SumListActive = true;
    DBGrid->SetFooterRowCount(1);
    Query->DBNGride = DBGrid;
    FindFormDialog->ColorOnFocus = FocusColor;
    FindFormDialog->ColorNotOnFocus = EditColor;
    FindFormDialog->Caption = u"档案"_s;
    FindFormDialog->AllDataSql = u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE"_s;
    // The three texts are passed by reference, so a picker's choice goes straight back to the
    // search dialog.
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
}

void TDeleteArchivesForm::readLayout()
{
    auto layout = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    if (layout->IsEmpty()) {
        // The open result is let go of before the same table is written to, then the query is run
        // again to read the seeded rows.
        layout.reset();
        seedDefaultLayout();
        layout = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    }
    fieldsData_ = TFieldsDataArray{
        FieldEntry(u"ARCHIVE_TYPE_NAME"_s, u"档案类别"_s, u"C"_s).Find(u"BS"_s).Width(20).Footer(u"合计"_s)};
    sortCaptions_.clear();
    sortFields_.clear();
    for (layout->First(); !layout->Eof(); layout->Next()) {
        const QString name = layout->FieldByName(u"FIELD_NAME"_s)->AsString();
        const QString caption = layout->FieldByName(u"FIELD_DISPLAY_NAME"_s)->AsString();
        TFieldsData f = FieldEntry(name, caption, FieldTypeToDataType(layout->FieldByName(u"FIELD_TYPE"_s)->AsString()))
                            .Find(layout->FieldByName(u"FIELD_FIND_TYPE"_s)->AsString())
                            .Width(layout->FieldByName(u"FIELD_DISPLAY_WIDTH"_s)->AsInteger());
        // The id is tested first, so its footer counts the records even if the layout declares it
        // numeric; other numeric fields are summed.
        if (name == u"ARCHIVE_ID"_s)
            f.FooterKind = u"@Count"_s;
        else if (f.DataType == u"N"_s)
            f.FooterKind = u"@Sum"_s;
        if (name == u"ARCHIVE_ID"_s)
            ArchiveIdCaption = caption;
        else if (name == u"ARCHIVE_NAME"_s)
            ArchiveNameCaption = caption;
        else if (ArchiveFieldCaptions.contains(name))
            ArchiveFieldCaptions[name] = caption;
        // Both lists grow together: the caption at an index belongs to the field name at the same
        // index, as SelectSortOrder receives them side by side.
        if (layout->FieldByName(u"FIELD_ORDER_TYPE"_s)->AsString() == u"是"_s) {
            sortCaptions_ << caption;
            sortFields_ << name;
        }
        fieldsData_.push_back(f);
    }
    for (const auto& [name, caption, type, kind] :
         {std::tuple{u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s, u"T"_s}, {u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s, u"D"_s},
          {u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s, u"T"_s}, {u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s, u"D"_s}})
        fieldsData_.push_back(FieldEntry(name, caption, type).Find(kind));
    // Hidden from the user, yet part of the field list, so selectedColumns still fetches both ids
    // for each row.
    fieldsData_.push_back(FieldEntry(u"ARCHIVE_RECORD_ID"_s, u"纪录编号"_s, u"C"_s).Shown(false).Required());
    fieldsData_.push_back(FieldEntry(u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_TYPE_ID"_s, u"C"_s).Shown(false).Required());
    Query->SetFieldsData(fieldsData_);
    DBGrid->SetFieldsData(fieldsData_);
    FindFormDialog->SetFieldsData(fieldsData_);
}

void TDeleteArchivesForm::FormShow()
{
    TZWAppPopForm::FormShow();
    readLayout();
    // A search cancelled on opening has no earlier condition to fall back on, so the form starts
    // with an empty list rather than with all archives.
    if (!find())
        condition_ = NoArchiveCondition;
    list();
}

bool TDeleteArchivesForm::find()
{
    if (!FindFormDialog->Execute())
        return false;
    if (FindFormDialog->GetAllData()) {
        condition_.clear();
        Label1->setText(ConditionCaption);
    } else {
        // The pieces are joined without a separator, so they must bring their own spaces and
        // connectives. The brackets keep the search together as one condition after WHERE.
        condition_ = u"("_s + FindFormDialog->GetWhereList().join(QString()) + u")"_s;
        Label1->setText(ConditionCaption + FindFormDialog->GetConditionText());
    }
    return true;
}

void TDeleteArchivesForm::list()
{
    // The order is asked for once; later searches reuse it. With fewer than two sort fields there
    // is nothing to choose, and the list falls back to ARCHIVE_ID, as it does when no order comes
    // back.
    if (!orderChosen_) {
        orderChosen_ = true;
        if (sortCaptions_.size() > 1)
            order_ = SelectSortOrder(sortCaptions_, sortFields_, {}, u"排序方式选择"_s);
        if (order_.isEmpty())
            order_ = u" ORDER BY ARCHIVE_ID"_s;
    }
    const QString head = u"SELECT "_s + selectedColumns() + u" FROM ZW_ARCHIVE_MASTER_TABLE "_s;
    // order_ must begin with a space, as the default does, because condition_ ends without one:
    // "WHERE (...)" + " ORDER BY ARCHIVE_ID".
    const QString sql = condition_.isEmpty() ? head + order_ : head + u"WHERE "_s + condition_ + order_;
    Query->CloseQuery();
    Query->SQL() = QStringList{sql};
    Query->OpenQuery();
    DBGrid->RecalcFooters();
}

// The columns in the order of the field list, so that the grid shows them so.
QString TDeleteArchivesForm::selectedColumns() const
{
    // Field names come from the layout table and are put into the SQL as text, so only plain
    // identifiers pass: TEXT_FIELD1 is selected, a name with a space or quote is left out.
    // Repeated names are selected once.
    static const QRegularExpression column(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    QStringList columns;
    for (const TFieldsData& f : fieldsData_) {
        // A subquery rather than a join: an archive whose type no longer exists stays in the list
        // with an empty type name. The alias must equal the field name for the column to be found.
        if (f.FieldName == u"ARCHIVE_TYPE_NAME"_s)
            // The type's name is not stored with the archive; it is looked up for the list.
            columns << u"(SELECT ARCHIVE_TYPE_NAME FROM ZW_ARCHIVE_TYPE_TABLE WHERE ZW_ARCHIVE_TYPE_TABLE.ARCHIVE_TYPE_ID "
                       "= ZW_ARCHIVE_MASTER_TABLE.ARCHIVE_TYPE_ID) AS ARCHIVE_TYPE_NAME"_s;
        else if (column.match(f.FieldName).hasMatch() && !columns.contains(f.FieldName))
            columns << f.FieldName;
    }
    return columns.join(u", "_s);
}

// A cancelled search keeps the condition and the list it gave.
void TDeleteArchivesForm::button_findClick()
{
    if (find())
        list();
}

void TDeleteArchivesForm::button_OkClick()
{
    // Without listed records there is nothing to confirm, so the form stays open and never answers
    // mrOk for an empty list.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(u"没有要被删除的档案记录"_s);
        return;
    }
    const QString advice = u"(包括档案电子文档资料、档案借阅资料,建议删除前先做个数据备份,在删除了不该删除的资料有用刚做的数据备份恢复)"_s;
    // An empty condition_ means the list holds every archive, and the question then says so.
    // Answering no leaves the form and its list as they were.
    if (ShowQuestionBox((condition_.isEmpty() ? u"是否要删除全部档案资料"_s : u"是否要删除这些档案资料"_s) + advice))
        CloseWith(mrOk);
}

void TDeleteArchivesForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName)
{
    if (fieldName == u"ARCHIVE_TYPE_NAME"_s) {
        // Created at the first use and kept for later ones, until the destructor deletes it.
        if (!typePicker_) {
            typePicker_ = new TSelectArchivesTypeForm;
            typePicker_->setWindowTitle(u"档案类别选择窗口"_s);
        }
        PickArchiveType(typePicker_, value, id, {});
        return;
    }
    // Finds the number by comparing whole names: TEXT_FIELD3 matches at 3, while TEXT_FIELD13
    // matches nothing. For an unmatched field, value and id stay unchanged.
    for (int number = 1; number <= 12; ++number)
        if (fieldName == u"TEXT_FIELD%1"_s.arg(number)) {
            PickTextField(number, value, id, ArchiveFieldCaptions.value(fieldName));
            return;
        }
}
