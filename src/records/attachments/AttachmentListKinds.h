// The attachment lists' descriptors: per kind of attachment what its list window shows and
// where it keeps its grid layout. The table, fields and texts of the rows themselves come from
// the attachment kind.
#pragma once

#include <QString>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFun.h"

namespace records {

struct AttachmentListKind {
    const AttachmentKind* Kind;
    QString FormName; // the window's object name
    QString Caption;
    // Where each user's column layout of the grid is kept.
    QString LayoutTable;
    QString LayoutFormName;
    QString EmptyEditMessage; // edit on an empty list
    // Pictures list their order number first, as a required number; documents list the
    // title first and show the order as text.
    bool OrderFirst = false;
    int StepRowTop = 32; // the second button row
    // The owner's row: number and name shown above the grid under their captions (an empty
    // name caption leaves the name out; no number caption shows the two values alone).
    QString OwnerNumberField;
    QString OwnerNameField;
    const QString* OwnerNumberCaption = nullptr;
    const QString* OwnerNameCaption = nullptr;
};

// The grid's and the query's field list of the kind's rows.
TFieldsDataArray AttachmentFields(const AttachmentListKind& list);

namespace attachmentLists {
const AttachmentListKind& ArchiveDocuments();
const AttachmentListKind& ArchivePictures();
// A student's documents and pictures, titled with the class and the name.
const AttachmentListKind& StudentDocuments();
const AttachmentListKind& StudentPictures();
// An exam-score record's documents and pictures; their grids keep the students' lists' layouts.
const AttachmentListKind& ScoreDocuments();
const AttachmentListKind& ScorePictures();
} // namespace attachmentLists

} // namespace records
