// A user's rights on one program of the main menu, read from the rights table. Shared by the child
// windows (for their buttons) and the window manager (for the browse right when a window opens).
#pragma once

#include <QString>

// The seven right columns in their index order 0..6.
inline constexpr const char* RightColumnNames[7] = {"ADD_RIGHT",   "EDIT_RIGHT",   "DElETE_RIGHT",  "BROWSE_RIGHT",
                                                    "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};

struct TProgramRights {
    bool AddRight = false;
    bool EditRight = false;
    bool DeleteRight = false;
    bool BrowseRight = false;
    bool PrintRight = false;
    bool VerifyRight = false;
    bool CurrencyRight = false;
    bool Found = false;  // a rights row was read
};

// The rights of the user on the program named within the group. A group, program or user that is
// not in the tables, or a missing row, grants nothing; a column grants only when it holds "是".
TProgramRights ReadProgramRights(const QString& databaseName, const QString& groupName, const QString& programName,
                                 const QString& userId);
