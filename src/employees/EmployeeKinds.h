// The employee descriptors: the employee list (its field list completed, its rules, its two
// print lists and print requests), the cascade of a deleted employee, the employees' document
// and picture lists. Computed without windows, so the tables are tested headless.
#pragma once

#include <QString>
#include <vector>

#include "framework/data/ZWFun.h"
#include "printing/PrintFields.h"
#include "records/attachments/AttachmentListKinds.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/Cascade.h"
#include "records/lists/ListKinds.h"
#include "records/lists/PrintRequest.h"

namespace employees {

inline const QString Serving = QStringLiteral("在职教师");
inline const QString Departed = QStringLiteral("离职教师");
inline const QString RootDept = QStringLiteral("G001");

const records::ListKind& EmployeeList();

// The employee and its documents, pictures and note row, the employee row last. The photo is
// removed by the caller after the commit (it is no attachment row).
records::CascadeSpec EmployeeCascade();

// The list's rules (record id "E" + time code, creation stamps, with automatic numbering the
// 5-digit number), then the 5-digit order counter and the status "在职教师".
void BuildEmployeeInsertRules(bool autoNumbering, const TInsertDataArray& rules);

// The list report's print list (48) and the registration card's (100).
TPrintFieldsArray ListPrintFields(const std::vector<records::FieldDefinition>& rows);
TPrintFieldsArray CardPrintFields(const std::vector<records::FieldDefinition>& rows);
const records::PrintRequest& ListPrintRequest();
const records::PrintRequest& CardPrintRequest();

// The sort choices the list offers: "排列序号" first, then the sortable definitions.
struct SortChoices {
    QStringList Captions;
    QStringList Columns;
};
SortChoices EmployeeSortChoices(const std::vector<records::FieldDefinition>& rows);

const records::AttachmentListKind& EmployeeDocuments();
const records::AttachmentListKind& EmployeePictures();

} // namespace employees
