// The attachment lists' descriptors: per kind of attachment what its list window shows and
// where it keeps its grid layout. The table, fields and texts of the rows themselves come from
// the attachment kind.
#pragma once

#include <QString>
#include <vector>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFun.h"

namespace db {
class DataSet;
}

namespace records {

struct AttachmentListKind {
    const AttachmentKind* Kind;
    QString FormName; // the window's object name
    QString Caption;
    // Read when the window is made, before the caption: a title the program lets users rename.
    QString (*CaptionTitle)() = nullptr;
    // Where each user's column layout of the grid is kept.
    QString LayoutTable;
    QString LayoutFormName;
    QString EmptyEditMessage; // edit on an empty list
    // The order number first, as a required number; otherwise the title first, the order
    // number shown as text after the note, or not at all.
    bool OrderFirst = false;
    bool OrderShown = true;
    // The list is sorted by the order number, then (when set) by the title.
    bool OrderByTitle = false;
    // A double click on the grid views or exports the current row's file.
    bool DoubleClickViews = true;
    // The caption of the hidden record-id column.
    QString KeyCaption = QStringLiteral("纪录编号");
    int StepRowTop = 32; // the second button row
    // The owner's row: number and name shown above the grid under their captions, read at
    // every load (an empty name caption leaves the name out; no number caption shows the two
    // values alone).
    QString OwnerNumberField;
    QString OwnerNameField;
    QString (*OwnerNumberCaption)() = nullptr;
    QString (*OwnerNameCaption)() = nullptr;
    // Between number and name when they stand without captions. Without a number field the
    // opener's OwnerClassName stands first (the teaching teachers' rows do not carry it).
    QString OwnerSeparator = QStringLiteral("  ");
    // The line above the grid made from the owner's row, in place of number and name.
    QString (*OwnerTitle)(const db::DataSet* owner) = nullptr;
    // The first/prior/next/last buttons step through the opener's owners.
    bool StepsOwners = true;
    int Width = 830, Height = 500;
    // The owner's title line, centred over the grid: this wide, or (0) the window's width.
    int TitleWidth = 0;
    // Without AddRight the editing buttons are hidden and view and close move left, rather
    // than standing disabled.
    bool HidesEditingWithoutRight = false;
};

// The window's caption: the kind's title, when it has one, before its own caption.
QString ListCaption(const AttachmentListKind& list);

// The grid's and the query's field list of the kind's rows.
TFieldsDataArray AttachmentFields(const AttachmentListKind& list);

namespace attachmentLists {
const AttachmentListKind& ArchiveDocuments();
const AttachmentListKind& ArchivePictures();
// A student's documents and pictures, titled with the class and the name.
const AttachmentListKind& StudentDocuments();
const AttachmentListKind& StudentPictures();
// An archive detail's: captioned with the program's detail title, the owner named by the
// detail columns' captions.
const AttachmentListKind& ArchiveDetailDocuments();
const AttachmentListKind& ArchiveDetailPictures();
// A class's, titled with the class.
const AttachmentListKind& ClassDocuments();
const AttachmentListKind& ClassPictures();
// A teaching teacher's, titled with the class and the teacher.
const AttachmentListKind& TeacherDocuments();
const AttachmentListKind& TeacherPictures();
// The six lists of students, classes and teaching teachers, documents before pictures.
std::vector<const AttachmentListKind*> StudentSideLists();
// An exam-score record's documents and pictures; their grids keep the students' lists' layouts.
const AttachmentListKind& ScoreDocuments();
const AttachmentListKind& ScorePictures();
} // namespace attachmentLists

} // namespace records
