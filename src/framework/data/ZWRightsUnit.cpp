// Rights look-up by group and program name.
#include "framework/data/ZWRightsUnit.h"

#include "framework/data/ZWFunFileUnit.h"

// Looks up a user's seven rights on one program in a single joined query and turns the row into
// flags. The group name leads to its COMPOSE_ID, which narrows both the program and the rights
// row, so a program name is matched only within its own group. All flags start false and are
// raised only from a complete row.
TProgramRights ReadProgramRights(const QString& databaseName, const QString& groupName, const QString& programName,
                                 const QString& userId)
{
    // One statement: an unknown group or program matches no row, so it can never fall back to id 0.
    const QVariant row = SelectRow(databaseName,
                                   QStringLiteral("SELECT R.ADD_RIGHT, R.EDIT_RIGHT, R.DElETE_RIGHT, R.BROWSE_RIGHT, "
                                                  "R.PRINT_RIGHT, R.VERIFY_RIGHT, R.CURRENCY_RIGHT "
                                                  "FROM SYS_RIGHT_TABLE R, SYS_COMPOSE_TABLE C, SYS_PROGRAM_TABLE P "
                                                  "WHERE C.COMPOSE_NAME = :GROUP_NAME AND P.COMPOSE_ID = C.COMPOSE_ID "
                                                  "AND P.PROGRAM_NAME = :PROGRAM_NAME AND R.COMPOSE_ID = C.COMPOSE_ID "
                                                  "AND R.PROGRAM_ID = P.PROGRAM_ID AND R.USE_ID = :USE_ID"),
                                   {{QStringLiteral("GROUP_NAME"), groupName},
                                    {QStringLiteral("PROGRAM_NAME"), programName},
                                    {QStringLiteral("USE_ID"), userId}});
    TProgramRights rights;
    const QVariantList values = row.toList();
    // With no row the list is not seven long, so the result goes back with Found false and nothing
    // granted.
    if (values.size() != 7)
        return rights;
    // Indexes follow the SELECT's column order, so a column moved there must move here too.
    const auto granted = [&](int index) { return values.at(index).toString() == QStringLiteral("是"); };
    rights.AddRight = granted(0);
    rights.EditRight = granted(1);
    rights.DeleteRight = granted(2);
    rights.BrowseRight = granted(3);
    rights.PrintRight = granted(4);
    rights.VerifyRight = granted(5);
    rights.CurrencyRight = granted(6);
    // Tells a row that grants nothing from no row.
    rights.Found = true;
    return rights;
}
