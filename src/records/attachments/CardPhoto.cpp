// The photo of a record card.
#include "CardPhoto.h"

#include <QLabel>
#include <QPixmap>
#include <utility>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

QLabel* sunken(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* box = ui::placed<QLabel>(parent, name, geometry);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return box;
}

QString rowField(const db::DataSet* row, const QString& name)
{
    if (!row || !row->Active() || row->IsEmpty())
        return {};
    const db::Field* field = row->FindField(name);
    return field ? field->AsString() : QString();
}

// While it lives, a storage error of the query's writes goes on to the caller untold.
struct PassingStorageErrors {
    TZWQuery& query;
    bool before = std::exchange(query.CollectMessages, true);
    ~PassingStorageErrors() { query.CollectMessages = before; }
};

// The card's data source takes its look back however the change it was muted for ends.
struct ActiveAgain {
    TZWDataSource* source;
    ~ActiveAgain()
    {
        if (source)
            source->ActiveColor = true;
    }
};

} // namespace

QLabel* PlacePhotoFrame(QWidget* slotPanel, std::initializer_list<PhotoBox> boxes)
{
    QLabel* box = sunken(slotPanel, "Panel3", {804, 7, 143, 174});
    for (const PhotoBox& inner : boxes)
        box = sunken(box, inner.Name, inner.Geometry);
    box->setAutoFillBackground(true);
    box->setStyleSheet(u"background: white;"_s);
    auto* image = ui::placed<QLabel>(box, "Image", box->rect().adjusted(2, 2, -2, -2));
    image->setAlignment(Qt::AlignCenter);
    image->hide();
    return image;
}

void ShowRowPhoto(const PhotoSpec& spec, QLabel* image, const db::DataSet* row)
{
    image->clear();
    image->hide();
    const QImage picture = PhotoStore(spec).Picture(rowField(row, spec.Kind->KeyField),
                                                    rowField(row, spec.ExtensionColumn()),
                                                    rowField(row, spec.NameColumn));
    if (picture.isNull())
        return;
    image->setPixmap(QPixmap::fromImage(picture));
    image->show();
}

CardPhoto::CardPhoto(const PhotoSpec& spec, QWidget* window, QLabel* image, const QPointer<TZWQuery>& rows,
                     TZWDataSource* source)
    : spec_(spec), window_(window), image_(image), rows_(rows), source_(source)
{
}

QString CardPhoto::field(const QString& name) const { return rowField(rows_.data(), name); }

bool CardPhoto::hasRow() const { return rows_ && rows_->Active() && !rows_->IsEmpty() && !key().isEmpty(); }

void CardPhoto::ButtonClick(bool addRight)
{
    const int choice = addRight ? SelectOption3(u"装载照片"_s, u"删除照片"_s, u"导出照片"_s, u"操作选择窗口"_s) : 3;
    if (choice == 1)
        Load();
    else if (choice == 2)
        Delete();
    else if (choice == 3 && field(spec_.ExtensionColumn()).isEmpty())
        ShowWarningBox(u"没有照片"_s);
    else if (choice == 3)
        Export();
}

void CardPhoto::writeExtension(const QString& extension)
{
    TZWQuery& row = *rows_;
    if (source_)
        source_->ActiveColor = false;
    const ActiveAgain activeAgain{source_};
    try {
        row.SilentMode = true;
        row.EditRow();
        row.FieldByName(spec_.ExtensionColumn())->SetAsString(extension);
        row.SilentMode = true;
        row.PostRow();
        // A row deleted meanwhile is not written, and the query has said so.
        if (!row.OperationDone)
            db::abort();
    } catch (...) {
        if (row.State() == db::DataSetState::Insert || row.State() == db::DataSetState::Edit)
            row.CancelRow();
        row.SilentMode = false;
        throw;
    }
}

// The new picture is copied in beside the old one, which it replaces only with the row's change.
void CardPhoto::Load()
{
    if (!hasRow())
        return;
    const QString path = ui::Dialogs::openFileName(window_, u"装载照片"_s, attachments::PictureFilter);
    if (path.isEmpty())
        return;
    if (attachments::TitleOfPath(path).isEmpty()) {
        ShowWarningBox(u"必须选择要保存的照片文件"_s);
        return;
    }
    PhotoStore photos(spec_);
    const auto chosen = photos.ReadChosen(path); // says itself why a file is refused
    if (!chosen)
        return;
    // The store tells a refused write once, naming the file.
    const PassingStorageErrors passing{*rows_};
    if (photos.Store(path, key(), [&] { writeExtension(chosen->Extension); }))
        Show();
}

// The column is cleared and written at once, and the file goes with that change.
void CardPhoto::Delete()
{
    if (!hasRow())
        return;
    if (field(spec_.ExtensionColumn()).isEmpty()) {
        ShowWarningBox(spec_.NoPhotoText);
        return;
    }
    PhotoStore photos(spec_);
    const QString row = key();
    const bool present = photos.Exists(row);
    if (!ShowQuestionBox(u"是否删除照片"_s))
        return;
    // A change that cannot be written has been told by the list; the photo and its file stay.
    photos.RemoveWith(row, [&] { writeExtension(QString()); });
    image_->clear();
    image_->hide();
    if (!present)
        ShowWarningBox(spec_.GoneText);
}

void CardPhoto::Export()
{
    if (!hasRow())
        return;
    const QString extension = field(spec_.ExtensionColumn());
    const QString target = ui::Dialogs::saveFileName(window_, u"导出照片"_s, {},
                                                     PhotoStore::ExportName(field(spec_.NameColumn), extension));
    if (target.isEmpty())
        return;
    PhotoStore(spec_).Export(key(), target);
}

void CardPhoto::Show() const { ShowRowPhoto(spec_, image_, rows_.data()); }

} // namespace records
