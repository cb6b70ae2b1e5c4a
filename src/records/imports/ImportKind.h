// The descriptor of one spreadsheet import (details, staged archives, students): where its
// column map lives, the texts of its windows and of its list of failed rows, and which
// columns a row must have. The run rules that every import shares are the constants below.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace records {

struct FieldCatalogue;

// Shared by every run, kept here only.
struct ImportLimits {
    // The hundredth blank row of a sheet, counted over the whole sheet, ends the run.
    static constexpr int BlankRowsEndingRun = 100;
    // The target query is closed and reopened after this many rows, so its result stays small.
    static constexpr int RowsPerReopen = 50;
    // Rows visited in one transaction: one commit (and flush to the disk) per this many. Each
    // row has a savepoint of its own inside it.
    static constexpr int RowsPerCommit = 1000;
};

// What the start of an import checks before the column map is shown.
enum class StartCheck { FileChosen, SheetOpen, SheetHasRows, TypeChosen, SheetHasColumns };
struct StartRefusal {
    StartCheck Check;
    QString Text;
};

struct ImportKind {
    QString Name;

    // The definitions the map dialog offers (per school year for the students); the records
    // written have the columns of its record table.
    const FieldCatalogue* Catalogue = nullptr;
    // The stored column map; per school year its rows carry YEAR_CLASS_ID.
    QString MapTable;
    bool PerSchoolYear = false;

    // Window texts.
    QString Caption;
    QString FileLabel;
    QString FileFilter;
    // The label of the box naming the target the rows go to, chosen in the window; empty
    // where the opener fixes the target.
    QString TargetLabel;
    // The labels stand over their boxes; otherwise each stands beside its box.
    bool LabelsOverBoxes = false;
    // The checks of "start", in their order, each with its refusal.
    std::vector<StartRefusal> StartRefusals;
    // Asked before the run; %1 stands for the target's name where the question names one.
    QString Question;
    QString MapCaption;
    QString MapColumnsHeading;      // heads the list of the record's columns in the map dialog
    QString MapTakenColumnText;     // a record column paired already
    QStringList MapNotes;           // the two red lines of the map dialog
    QStringList ExcludedColumns;    // definitions the map dialog does not offer

    // The number a stored row must have (empty: none required) and its caption in the log.
    QString NumberColumn;
    QString NumberCaption;
    // Rows staged for a later verification: a mapped number cell takes the place of the number
    // the insert rules drew also when it is empty, and the row is kept without a number (the
    // clerk gives it one on the staging card before it is verified).
    bool StagedWithoutNumber = false;

    // The failed row's two lines: RowLogHead + the row's second cell, then RowLogFailure.
    QString RowLogHead;
    QString RowLogFailure;
    QString DoneText;

    // The kind with its detail title renamed: every text that names the default title (or
    // the shorter noun the messages use) names the given one instead. Unchanged for the
    // default title and for kinds without one.
    ImportKind retitled(const QString& title) const;

    // The title the texts are written with, and the shorter noun of the messages.
    QString DefaultTitle;
    QString TitleNoun;
};

} // namespace records
