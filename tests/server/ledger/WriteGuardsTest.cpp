// The database's own guards, beneath every caller: a writer that is not the ledger (here plain
// statements on the file) cannot change posted vouchers or closed periods by any form of write.
#include "LedgerBook.h"

namespace {

class WriteGuards : public LedgerBook {
protected:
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
    const std::string posted = std::to_string(SavePosted("2026-01-20", 40));
    const std::string entered = std::to_string(SaveTransfer("2026-01-21", 5));
    const std::string postedLine = Scalar("SELECT min(BillSerial) FROM AAAAAHO WHERE BillID = " + posted);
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
        EXPECT_ANY_THROW(db->Exec(write.Sql));
    }
    EXPECT_EQ(Vouchers(), before);
}

}  // namespace
