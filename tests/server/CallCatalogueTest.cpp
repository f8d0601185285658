// The call catalogue and the server agree: every row has a handler registered from it, and the
// server answers no call the catalogue does not list.
#include "platform/calls/AllCalls.h"
#include "server/methods/MethodTable.h"
#include "server/methods/Methods.h"
#include "server/procedures/ProcedureTable.h"
#include "server/procedures/Procedures.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Goes through the catalogue and looks each row up in the table the server fills at start, by name
// and by number. The comparison of counts at the end covers the other direction.
TEST(CallCatalogueTest, EveryMethodRowHasTheServerHandlerOfItsRow)
{
    TMethodTable table;
    RegisterAllMethods(table);
    QSet<int> ids;
    QSet<QString> names;
    for (const TMethodCall& row : AllMethodCalls()) {
        SCOPED_TRACE(row.Name);
        const QString name = QString::fromLatin1(row.Name);
        // Id 0 marks a method without a number, reached by name only, so it may occur in several
        // rows.
        EXPECT_TRUE(row.Id == 0 || !ids.contains(row.Id)) << "a second row for id " << row.Id;
        EXPECT_FALSE(names.contains(name.toLower())) << "a second row for this name";
        ids << row.Id;
        names << name.toLower();
        // The status argument is an index into the arguments, so it has to lie below their count.
        EXPECT_LT(row.StatusArg, row.ArgCount);
        const TMethodDef* byName = table.ByName(name);
        ASSERT_NE(byName, nullptr) << "no server handler";
        if (row.Id != 0) {
            // Both lookups have to lead to the same definition, not just to equal ones.
            EXPECT_EQ(table.ById(row.Id), byName);
        }
        EXPECT_EQ(byName->Id, row.Id);
        EXPECT_EQ(byName->ArgCount, row.ArgCount);
        EXPECT_EQ(byName->StatusArg, row.StatusArg);
    }
    // Each row has been found and the names are distinct, so equal counts leave no room for a
    // handler outside the catalogue.
    EXPECT_EQ(table.Count(), int(names.size())) << "the server answers methods the catalogue lacks";
}

TEST(CallCatalogueTest, EveryProcedureRowHasTheServerHandlerOfItsRow)
{
    TProcedureTable table;
    RegisterAllProcedures(table);
    QSet<QString> codes;
    for (const TStoredProcedure& row : AllProcedureCalls()) {
        SCOPED_TRACE(row.Code);
        // Codes are compared in upper case, so two rows that differ only in case count as
        // duplicates.
        const QString code = QString::fromLatin1(row.Code).toUpper();
        EXPECT_FALSE(codes.contains(code)) << "a second row for this code";
        codes << code;
        const TProcedureDef* procedure = table.Find(code);
        ASSERT_NE(procedure, nullptr) << "no server handler";
        const TParams declared = procedure->DeclaredParams();
        // The handler declares one parameter more than the row, at index 0, so row parameter i is
        // compared with item i + 1. A wrong count ends the test here, before the loop could read
        // past the end.
        ASSERT_EQ(declared.Count(), int(row.Params.size()) + 1);
        for (int i = 0; i < int(row.Params.size()); ++i) {
            const TParam& param = *declared.Items(i + 1);
            EXPECT_EQ(param.Name(), QString::fromUtf8(row.Params[i].Name));
            EXPECT_EQ(param.DataType(), row.Params[i].Type);
            EXPECT_EQ(param.ParamType(), row.Params[i].Direction);
        }
    }
    EXPECT_EQ(table.Count(), int(codes.size())) << "the server answers procedures the catalogue lacks";
}

}  // namespace
