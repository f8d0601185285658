// The business accounting subjects: the business items of each model (AAAAAGF, every ModelID
// above 0) with the ledger account linked to each, the check of the cards' totals against the
// kept balances of those accounts, and the one writer of a link.
#include "server/ledger/FixedAssets.h"
#include "server/ledger/FixedAssetRules.h"

#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

constexpr int kBusinessSubjectsRight = 445;

// The cards' total of each fixed-asset item: the original value, the accumulated depreciation and
// the reserve of the live cards, and the net value of the cards taken out.
const char* const kItemTotal =
    "(SELECT CASE g.ProjectID"
    " WHEN '00001' THEN sum(CASE WHEN c.Deleted = 0 THEN coalesce(c.OriTotal, 0) END)"
    " WHEN '00002' THEN sum(CASE WHEN c.Deleted = 0 THEN coalesce(c.Hisdep, 0) END)"
    " WHEN '00003' THEN sum(CASE WHEN c.Deleted = 0 THEN coalesce(c.LessFix, 0) END)"
    " WHEN '00004' THEN sum(CASE WHEN c.Deleted = 0 THEN coalesce(c.LessFix, 0) END)"
    " WHEN '00005' THEN sum(CASE WHEN c.Deleted = 1 THEN coalesce(c.OriTotal, 0) - coalesce(c.Hisdep, 0)"
    " - coalesce(c.LessFix, 0) END) END FROM AAAAAID c WHERE c.IsBaseInfo = 0)";

}  // namespace

TDataPacket TFixedAssets::BusinessSubjects(int modelId) const
{
    TStatement rows(Db, "SELECT g.ProjectName, coalesce(a.LongName, '') AS LongName, coalesce(g.IsCheck, 0) AS IsCheck,"
                        " g.subjectID, g.ProjectID AS projectID, coalesce(trim(g.AccountID), '') AS AccountID,"
                        " CASE WHEN a.SelfID IS NULL THEN 0 ELSE NOT EXISTS (SELECT 1 FROM AAAAAGE k"
                        " WHERE k.ParentID = a.SelfID AND k.Deleted = 0) END AS IsLeafage"
                        " FROM AAAAAGF g LEFT JOIN AAAAAGE a ON a.SelfID = trim(g.AccountID) AND a.Deleted = 0"
                        " WHERE g.ModelID > 0 AND (?1 < 0 OR g.ModelID = ?1) ORDER BY g.ModelID, g.ProjectID, g.subjectID");
    rows.Bind(modelId);
    return rows.Packet();
}

TDataPacket TFixedAssets::BusinessSubjectChecks() const
{
    TStatement rows(Db, QStringLiteral(
                            "SELECT g.ProjectName, CASE g.ModelID WHEN 1 THEN round(coalesce(%1, 0), 2) END AS total1,"
                            " coalesce(a.LongName, '') AS LongName, round(coalesce((SELECT sum(b.DebitTotal - b.LendTotal)"
                            " FROM AAAAAIM b WHERE b.AccountID = a.SelfID), 0), 2) AS SumTo, g.ProjectID,"
                            " coalesce(a.Direction, '') AS direction, coalesce(trim(g.AccountID), '') AS AccountID"
                            " FROM AAAAAGF g LEFT JOIN AAAAAGE a ON a.SelfID = trim(g.AccountID) AND a.Deleted = 0"
                            " WHERE g.ModelID > 0 ORDER BY g.ModelID, g.ProjectID, g.subjectID")
                            .arg(QString::fromLatin1(kItemTotal)));
    return rows.Packet();
}

void TFixedAssets::LinkBusinessAccount(int subjectId, const QString& accountId, bool isCheck)
{
    RequireRight(kBusinessSubjectsRight, QStringLiteral("业务核算科目设置"));
    TUnitOfWork unit(Db, "Linking an account to a business item");
    if (!AssetRules::Exists(Db, "SELECT 1 FROM AAAAAGF WHERE subjectID = ? AND ModelID > 0", subjectId))
        AssetRules::Refuse(QStringLiteral("业务核算项目 %1 不存在！").arg(subjectId));
    TStatement account(Db, "SELECT EXISTS (SELECT 1 FROM AAAAAGE k WHERE k.ParentID = a.SelfID AND k.Deleted = 0)"
                           " FROM AAAAAGE a WHERE a.SelfID = ? AND a.Deleted = 0");
    account.Bind(accountId.trimmed());
    if (!account.Step())
        AssetRules::Refuse(QStringLiteral("会计科目 %1 不存在！").arg(accountId.trimmed()));
    if (account.Integer(0) != 0)
        AssetRules::Refuse(QStringLiteral("选择的科目必须是末级科目。"));
    TStatement link(Db, "UPDATE AAAAAGF SET AccountID = ?, IsCheck = ?, IsLeafage = 1 WHERE subjectID = ?");
    link.Bind(accountId.trimmed()).Bind(int(isCheck)).Bind(subjectId);
    link.Run();
    unit.Commit();
}
