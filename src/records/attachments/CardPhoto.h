// records::CardPhoto: the photo of the row a record card shows, for the student and the
// employee cards alike: the photo frame at the slots' right end, the photo button's choices
// (load, delete, export) and the photo shown for the row. The files and the row's extension
// column change through the PhotoStore; the card lends its data set and data source.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <initializer_list>

#include "records/attachments/PhotoStore.h"

class QLabel;
class QWidget;
class TZWDataSource;
class TZWQuery;

namespace db {
class DataSet;
}

namespace records {

// One box of the frame's nest, inside the one before it; the last is white and holds the photo.
struct PhotoBox {
    const char* Name;
    QRect Geometry;
};

// The frame "Panel3" (143 × 174 at Left 804, Top 7, lowered) on the slot panel, the boxes nested
// in it, and the photo label filling the last box; the label starts hidden.
QLabel* PlacePhotoFrame(QWidget* slotPanel, std::initializer_list<PhotoBox> boxes);

// The row's photo in the label, centred at its own size. The label is cleared and hidden first,
// so a row whose photo cannot be shown never shows the one before; a missing or broken file
// is told.
void ShowRowPhoto(const PhotoSpec& spec, QLabel* image, const db::DataSet* row);

class CardPhoto {
public:
    // The card's window (the dialogs' owner), its photo label, and the data set and data source
    // it shows the row through; the data set may change while the card lives.
    CardPhoto(const PhotoSpec& spec, QWidget* window, QLabel* image, const QPointer<TZWQuery>& rows,
              TZWDataSource* source);

    // The photo button: with the add right the three choices, else the export alone.
    void ButtonClick(bool addRight);
    // Chooses a BMP or JPEG file and stores it as the row's photo, the row's extension written
    // quietly (no status lock, no checks) in the same change.
    void Load();
    // Clears the extension and removes the file with that change; a reference to a file that is
    // gone is removed too, and said so.
    void Delete();
    void Export();
    void Show() const;

private:
    QString field(const QString& name) const;
    QString key() const { return field(spec_.Kind->KeyField); }
    bool hasRow() const;
    // The extension written through a quiet edit and post of the current row; a failed write
    // leaves the row as it was.
    void writeExtension(const QString& extension);

    const PhotoSpec& spec_;
    QWidget* window_;
    QLabel* image_;
    const QPointer<TZWQuery>& rows_;
    TZWDataSource* source_;
};

} // namespace records
