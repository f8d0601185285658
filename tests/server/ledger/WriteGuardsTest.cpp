// The database's own guards, beneath every caller: a writer that is not the ledger (here plain
// statements on the file) cannot change posted vouchers or closed periods by any form of write.
#include "LedgerBook.h"

namespace {

// The fixture adds a snapshot of the books to the ledger fixture, so that a test can try many
// forbidden writes and compare the whole state once.
class WriteGuards : public LedgerBook {
protected:
    // Puts the identifying fields and figures of the headers and lines into one string. SQLite
    // yields NULL when any joined operand is NULL, and group_concat skips such a row, so a row
    // shows here only when all its listed columns are filled.
    std::string Vouchers() const
    {
        return Scalar("SELECT group_concat(BillID || '/' || Date || '/' || Period || '/' || AccountE, ' ')"
                      " FROM AAAAAHR")
               + Scalar("SELECT group_concat(BillSerial || '/' || BillID || '/' || DebitTotal || '/' || LendTotal"
                        " || '/' || date || '/' || period, ' ') FROM AAAAAHO");
    }
};

TEST_F(WriteGuards, NoFormOfWriteChangesAPostedVoucher)
{
    // One voucher is posted and the other only entered. The entered one supplies the rows that the
    // later writes push onto the posted voucher's keys.
    const std::string posted = std::to_string(SavePosted("2026-01-20", 40));
    const std::string entered = std::to_string(SaveTransfer("2026-01-21", 5));
    const std::string postedLine = Scalar("SELECT min(BillSerial) FROM AAAAAHO WHERE BillID = " + posted);
    // These writes reach the posted rows through a key conflict: REPLACE removes the row in the
    // way. SQLite fires delete triggers for such a removal only when recursive_triggers is on, so
    // a guard against plain UPDATE and DELETE is not enough to stop them.
    const struct {
        const char* What;
        std::string Sql;
    } writes[] = {
        {"header replaced", "INSERT OR REPLACE INTO AAAAAHR (BillID, Date, Period, Draft) VALUES (" + posted
                                + ", '2026-01-20', 1, 2)"},
        {"header replaced by REPLACE", "REPLACE INTO AAAAAHR (BillID, Date, Period, Draft) VALUES (" + posted
                                           + ", '2026-01-20', 1, 1)"},
        {"another header renumbered onto it", "UPDATE OR REPLACE AAAAAHR SET BillID = " + posted
                                                  + " WHERE BillID = " + entered},
        {"line replaced by a line of an entered voucher",
         "INSERT OR REPLACE INTO AAAAAHO (BillSerial, BillID, AccountID, DebitTotal, LendTotal, date, period)"
         " VALUES (" + postedLine + ", " + entered + ", '00001', 1, 0, '2026-01-21', 1)"},
        {"line of an entered voucher moved onto it", "UPDATE OR REPLACE AAAAAHO SET BillSerial = " + postedLine
                                                         + " WHERE BillID = " + entered},
    };
    const std::string before = Vouchers();
    for (const auto& write : writes) {
        SCOPED_TRACE(write.What);
        // An EXPECT lets the loop go on after a miss, so one run reports each form of write that
        // gets through, named by its trace.
        EXPECT_ANY_THROW(db->Exec(write.Sql));
    }
    // A throw alone does not prove that nothing was changed, hence the comparison with the
    // snapshot.
    EXPECT_EQ(Vouchers(), before);
}

// A closed period is closed by its dates too: a voucher or line dated in it is locked whatever its
// period column says, and a finished voucher's lines keep its date and period.
TEST_F(WriteGuards, AClosedPeriodIsClosedByDateAndLinesKeepTheirVouchersDate)
{
    // Both vouchers are saved before the current period becomes 2. From then on period 1 is
    // closed, while periods 2 and 3 are open.
    const std::string january = std::to_string(SaveTransfer("2026-01-20", 40));
    const std::string february = std::to_string(SaveTransfer("2026-02-03", 5));
    const std::string account = AccountId("1122").toStdString();
    SetCurrentPeriod(2);
    // Each write has its own mismatch. The line of 2026-02-09 lies in open period 2 like its
    // voucher of 2026-02-03, so only the differing dates are at odds. The last write gives the
    // header a date and period that agree and are open, but leaves its lines behind in February.
    const struct {
        const char* What;
        std::string Sql;
    } writes[] = {
        {"header dated in the closed period, filed in an open one",
         "INSERT INTO AAAAAHR (Date, Period, Draft) VALUES ('2026-01-15', 2, 2)"},
        {"open voucher's date moved into the closed period", "UPDATE AAAAAHR SET Date = '2026-01-31' WHERE BillID = " + february},
        {"closed voucher filed in an open period", "UPDATE AAAAAHR SET Period = 2 WHERE BillID = " + january},
        {"line dated in the closed period", "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, date, period)"
                                            " VALUES (" + february + ", '" + account + "', 1, 0, '2026-01-15', 2)"},
        {"line's date moved into the closed period", "UPDATE AAAAAHO SET date = '2026-01-20' WHERE BillID = " + february},
        {"line filed in another period than its voucher", "UPDATE AAAAAHO SET period = 3 WHERE BillID = " + february},
        {"line dated apart from its voucher", "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, date, period)"
                                              " VALUES (" + february + ", '" + account + "', 0, 0, '2026-02-09', 2)"},
        {"voucher moved away from its lines", "UPDATE AAAAAHR SET Date = '2026-03-02', Period = 3 WHERE BillID = " + february},
    };
    const std::string before = Vouchers();
    for (const auto& write : writes) {
        SCOPED_TRACE(write.What);
        EXPECT_ANY_THROW(db->Exec(write.Sql));
    }
    EXPECT_EQ(Vouchers(), before);
    // The ledger moves an open voucher to another open period, header and lines together.
    TLedger& maker = Ledger();
    // The allowed way takes three steps: the old voucher is noted as loaded, its new version is
    // written as a voucher of its own, and that copy then takes the old one's place under the old
    // id.
    maker.NoteVoucherLoaded(std::stoll(february));
    const qint64 copy = Write(maker, Header("2026-03-04"), {{"560202", 5, 0}, {"1122", 0, 5, "00001"}});
    maker.ReplaceVoucher(std::stoll(february), copy);
    // DISTINCT folds the lines into one pair only if all of them moved. A line left behind would
    // add 2026-02-03/2 to the result.
    EXPECT_EQ(Scalar("SELECT group_concat(DISTINCT date || '/' || period) FROM AAAAAHO WHERE BillID = " + february),
              "2026-03-04/3");
}

}  // namespace
