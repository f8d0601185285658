/*
 * Adds, changes, marks as deleted and purges records kept as trees, where a record's SelfID is its
 * parent's SelfID followed by a five-digit number. A kind letter or table name is first resolved
 * to an entry of Kinds(), which then supplies the table, the depth limit, the uniqueness rule and
 * the queries that tell whether other data still names a record. SaveRecord and DeleteRecord open
 * their own unit of work and commit only on success, so the row and its parent's NodeSum change
 * together. PurgeDeletedRecords instead works inside a unit the caller has already opened. The
 * rules for repeated codes and names are rows of AAAAAHJ, read afresh at each save.
 */
#include "server/setupdata/BasicRecords.h"

#include "platform/Gbk.h"
#include "platform/RecordIds.h"
#include "server/schema/AccountSetTables.h"
#include "server/setupdata/SetupStore.h"

#include <QDate>

#include <optional>

namespace SetupData {
namespace {

// The largest number five digits can hold. Once a parent has a child with this number, NextChildId
// gives an empty id and AddRecord fails.
constexpr int kLastChildNumber = 99999;

// Where the records that name a record of a kind are kept: a query for one such row (bound to
// the record's SelfID, or to its IndexID) and the status it gives.
struct TReference {
    // Takes exactly one bound value and is tested only for returning a row, so what it selects
    // does not matter.
    const char* Sql;
    int Status;
    // True where the naming column holds the numeric IndexID instead of the SelfID text.
    bool ByIndexId = false;
};

// One kind of basic record. Table names come only from this list, never from a caller.
struct TTreeKind {
    // Kept in upper case, because KindOfLetter raises the caller's letter before comparing.
    QChar Letter;
    // Must be spelled exactly as in AccountSetTables(). Otherwise TableOf finds no definition, the
    // text limits become 0 and ValuesFit refuses any record that has a name or code.
    const char* Table;
    // The last digit of the kind's rule name: 3 gives BasicInfoRule3. It must be unique and stay
    // within 0 to 9, since ReadRules matches and reads a single character.
    int RulePosition;
    // Compared with the future parent's NodeIndex. With 4, a level 4 record may still take
    // children, so the tree can reach level 5.
    int DeepestClass;  // the deepest level a record may be to become a class
    bool HasNodeCount;  // the table keeps NodeCount beside NodeSum
    // Tried in order and the first hit decides the status, so the order sets which reason the user
    // gets. An employee who is an operator and also has postings is reported as IsOperator.
    QList<TReference> References;
};

const QList<TTreeKind>& Kinds()
{
    using namespace RecordStatus;
    // Built on the first call and never changed afterwards, so the pointers KindOfLetter and
    // KindOfTable hand out stay valid. A new query here affects adding below a leaf,
    // CheckClassify, deleting and purging alike, as they share ReferenceStatus.
    static const QList<TTreeKind> kinds = {
        {'A', "AAAAAGE", 0, 9, true,
         {{"SELECT 1 FROM AAAAAHO WHERE AccountID = ? LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAIM WHERE AccountID = ? AND (DebitTotal <> 0 OR LendTotal <> 0) LIMIT 1",
           HasData},
          {"SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND (DebitTTL00 <> 0 OR LendTTL00 <> 0)", HasData},
          {"SELECT 1 FROM AAAAAHX WHERE AccountID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAHU WHERE AccountID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAHT WHERE AccountID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIA WHERE AccountID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIR WHERE AccountID = ? LIMIT 1", UsedByBusiness}}},
        {'B', "AAAAABY", 1, 4, false,
         {{"SELECT 1 FROM AAAAAHO WHERE ClientID = ? LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAID WHERE ClientID = ? AND Deleted = 0 LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIU WHERE ClientID = ? LIMIT 1", UsedByBusiness}}},
        {'E', "AAAAADG", 2, 4, true,
         {{"SELECT 1 FROM AAAAAHA WHERE PersonID = ?", IsOperator},
          {"SELECT 1 FROM AAAAAHO WHERE PersonID = ? LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAIJ WHERE FzRen = ? AND deleted = 0 LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAHX WHERE PersonID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAHU WHERE PersonID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAID WHERE PersonID = ? AND Deleted = 0 LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIT WHERE PersonID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIU WHERE PersonID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIP WHERE ETypeRec = ? LIMIT 1", UsedByBusiness, true}}},
        {'D', "AAAAABS", 3, 4, false,
         {{"SELECT 1 FROM AAAAADG WHERE BranchID = ? AND deleted = 0 LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAHO WHERE ProjectID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIU WHERE ProjectID = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAID WHERE DepartmentID = ? AND Deleted = 0 LIMIT 1", UsedByBusiness,
           true}}},
        {'Z', "AAAAAAJ", 4, 4, false,
         {{"SELECT 1 FROM AAAAABY WHERE AreaID = ? AND deleted = 0 LIMIT 1", HasData}}},
        {'J', "AAAAAIK", 5, 1, false,
         {{"SELECT 1 FROM AAAAAHO WHERE SettleID = ? LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAHX WHERE SettlementType = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAHU WHERE SettlementType = ? LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAHT WHERE SettlementType = ? LIMIT 1", UsedByBusiness}}},
        {'M', "AAAAAIJ", 6, 9, false,
         {{"SELECT 1 FROM AAAAAHO WHERE ItemsID = ? LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAGE WHERE CheckMtypeID = ? AND deleted = 0 LIMIT 1", HasData},
          {"SELECT 1 FROM AAAAAID WHERE ItemsID = ? AND Deleted = 0 LIMIT 1", UsedByBusiness},
          {"SELECT 1 FROM AAAAAIU WHERE ItemsID = ? LIMIT 1", UsedByBusiness}}},
    };
    return kinds;
}

// Null for an unknown letter; callers must test for it before use.
const TTreeKind* KindOfLetter(QChar letter)
{
    const QChar upper = letter.toUpper();
    for (const TTreeKind& kind : Kinds())
        if (kind.Letter == upper)
            return &kind;
    return nullptr;
}

// The caller's table name is only compared, ignoring case and outer blanks. The SQL is built from
// the matching entry's own spelling.
const TTreeKind* KindOfTable(const QString& table)
{
    for (const TTreeKind& kind : Kinds())
        if (table.trimmed().compare(QLatin1String(kind.Table), Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

// The schema definition, used for column sizes. Null when no table has exactly this name.
const TableDef* TableOf(const TTreeKind& kind)
{
    for (const TableDef& table : AccountSetTables())
        if (table.name == kind.Table)
            return &table;
    return nullptr;
}

// The byte limit of a text column of the kind's table, 0 for a column that is no text.
int TextLimit(const TTreeKind& kind, const QString& column)
{
    if (const TableDef* table = TableOf(kind))
        for (const ColumnDef& def : table->columns)
            if (column.compare(QString::fromStdString(def.name), Qt::CaseInsensitive) == 0)
                return def.kind == ColumnKind::Text ? def.size : 0;
    return 0;
}

// A record as the checks need it.
struct TRecord {
    QString SelfId;
    QString ParentId;
    // The level in the tree, 1 at the top, equal to the length of the SelfID divided by the
    // segment length.
    int NodeIndex = 0;
    // The number of live children, kept up to date by CountChild. Above 0 the record is a class,
    // at 0 a leaf.
    int NodeSum = 0;
    int IndexId = 0;
};

// Sees live records only, so a record marked as deleted can be neither changed, deleted again nor
// used as a parent.
std::optional<TRecord> ReadRecord(TDatabase& set, const TTreeKind& kind, const QString& selfId)
{
    const QList<QVariantList> rows = Rows(
        set, QStringLiteral("SELECT SelfID, ParentID, NodeIndex, NodeSum, IndexID FROM %1 WHERE "
                            "SelfID = ? AND deleted = 0").arg(QLatin1String(kind.Table)),
        {selfId.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& row = rows.first();
    // ParentID is trimmed because it is later compared with kRootParentId and measured by length,
    // and trailing blanks would upset both.
    return TRecord{row[0].toString(), row[1].toString().trimmed(), row[2].toInt(), row[3].toInt(),
                   row[4].toInt()};
}

// The first reference that names the record, as its status; Done when nothing names it.
int ReferenceStatus(TDatabase& set, const TTreeKind& kind, const TRecord& record)
{
    for (const TReference& reference : kind.References) {
        const QVariant key = reference.ByIndexId ? QVariant(record.IndexId) : QVariant(record.SelfId);
        // An IndexID of 0 identifies no particular record, so the query is skipped instead of
        // matching rows that merely hold 0.
        if (reference.ByIndexId && record.IndexId == 0)
            continue;
        if (!One(set, QString::fromLatin1(reference.Sql), {key}).isNull())
            return reference.Status;
    }
    return RecordStatus::Done;
}

// The next free id below the parent: its id and five digits past the highest ever given (the
// key's index is walked down from the top of the parent's range).
QString NextChildId(TDatabase& set, const TTreeKind& kind, const QString& parentId)
{
    // Top-level ids have no prefix: they are the five digits alone.
    const QString prefix = parentId == kRootParentId ? QString() : parentId;
    // The text range also takes in deeper descendants: for parent "00001" it runs from
    // "0000100000" to "0000199999", and the grandchild "000010000300001" sorts inside it. The
    // length test leaves only direct children. Deleted rows are not filtered out, so their ids
    // stay taken until they are purged.
    const QVariant last = One(
        set, QStringLiteral("SELECT SelfID FROM %1 WHERE SelfID >= ? AND SelfID <= ? AND length(SelfID) = ? "
                            "ORDER BY SelfID DESC LIMIT 1").arg(QLatin1String(kind.Table)),
        {prefix + QStringLiteral("00000"), prefix + QStringLiteral("99999"), int(prefix.size()) + kIdSegmentLength});
    // With "0000100007" as the highest child, the last five digits give 7 and the new id is
    // "0000100008". A parent with no child rows starts at 1.
    const int next = last.isNull() ? 1 : last.toString().right(kIdSegmentLength).toInt() + 1;
    if (next > kLastChildNumber)
        return QString();
    return prefix + QStringLiteral("%1").arg(next, kIdSegmentLength, 10, QLatin1Char('0'));
}

// One past the highest IndexID in the table, deleted rows included; an empty table gives 1.
int NextIndexId(TDatabase& set, const TTreeKind& kind)
{
    return One(set, QStringLiteral("SELECT coalesce(max(IndexID), 0) + 1 FROM %1")
                        .arg(QLatin1String(kind.Table)))
        .toInt();
}

// Counts a child on or off its parent (the top level has no parent row).
void CountChild(TDatabase& set, const TTreeKind& kind, const QString& parentId, int delta)
{
    // Records at the top level are therefore counted nowhere.
    if (parentId == kRootParentId)
        return;
    // The count is held at 0 or above. The bound values must match the placeholders: delta appears
    // twice when NodeCount is updated too.
    Run(set, QStringLiteral("UPDATE %1 SET NodeSum = max(NodeSum + ?, 0)%2 WHERE SelfID = ?")
                 .arg(QLatin1String(kind.Table),
                      kind.HasNodeCount ? QStringLiteral(", NodeCount = max(NodeCount + ?, 0)")
                                        : QString()),
        kind.HasNodeCount ? QVariantList{delta, delta, parentId} : QVariantList{delta, parentId});
}

// A kind with no stored rule, or a blank one, gets 0, the strictest mode: neither code nor name
// may repeat.
int RuleOf(TDatabase& set, const TTreeKind& kind)
{
    for (const auto& [position, mode] : ReadRules(set))
        if (position == kind.RulePosition)
            return mode;
    return 0;
}

// Another live record of the table with the column's text (the table's text collation ignores
// case and trailing blanks).
bool Repeats(TDatabase& set, const TTreeKind& kind, const char* column, const QString& text,
             const QString& ownId)
{
    return !One(set, QStringLiteral("SELECT 1 FROM %1 WHERE deleted = 0 AND %2 = ? AND SelfID <> ? "
                                    "LIMIT 1").arg(QLatin1String(kind.Table), QLatin1String(column)),
                {text, ownId})
                .isNull();
}

// ownId leaves out the record being changed, which would otherwise clash with its own stored code
// and name.
int UniquenessStatus(TDatabase& set, const TTreeKind& kind, const TRecordValues& values,
                     const QString& ownId)
{
    // A missing code or name is reported with the same status as a repeated pair.
    if (values.CodeName.isEmpty() || values.LongName.isEmpty())
        return SaveStatus::Duplicate;
    // The pair may not repeat under any rule. In mode 1, where codes may repeat, "01 North" and
    // "01 South" can both exist; a second "01 North" is a Duplicate, while "02 North" is a
    // RuleClash because the name repeats.
    const bool sameCodeAndName =
        !One(set, QStringLiteral("SELECT 1 FROM %1 WHERE deleted = 0 AND CodeName = ? AND "
                                 "LongName = ? AND SelfID <> ? LIMIT 1").arg(QLatin1String(kind.Table)),
             {values.CodeName, values.LongName, ownId})
             .isNull();
    if (sameCodeAndName)
        return SaveStatus::Duplicate;
    const int rule = RuleOf(set, kind);
    const bool codeMayRepeat = rule == 1;
    const bool nameMayRepeat = rule == 2;
    if (!codeMayRepeat && Repeats(set, kind, "CodeName", values.CodeName, ownId))
        return SaveStatus::RuleClash;
    if (!nameMayRepeat && Repeats(set, kind, "LongName", values.LongName, ownId))
        return SaveStatus::RuleClash;
    return SaveStatus::Saved;
}

// Demands the full ten characters and a real calendar day: "2023-02-30" has the right shape but is
// refused.
bool IsDateText(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// Texts that fit their columns (counted in GBK bytes) and dates that are dates.
bool ValuesFit(const TTreeKind& kind, const TRecordValues& values)
{
    // GBK stores a Chinese character in two bytes, so a column of 10 takes five of them, or ten
    // ASCII letters.
    if (GbkByteLength(values.LongName) > TextLimit(kind, "LongName")
        || GbkByteLength(values.CodeName) > TextLimit(kind, "CodeName"))
        return false;
    for (const auto& [column, value] : values.Columns) {
        // Numbers and other values that are not strings have no length to check.
        if (value.typeId() != QMetaType::QString)
            continue;
        const int limit = TextLimit(kind, column);
        // A limit of 0 means a column that is not text or is unknown to the schema, and is not
        // checked here.
        if (limit > 0 && GbkByteLength(value.toString()) > limit)
            return false;
        // An empty birthday is accepted as not given.
        if (column.compare(QLatin1String("Birthday"), Qt::CaseInsensitive) == 0
            && !value.toString().isEmpty() && !IsDateText(value.toString()))
            return false;
    }
    return true;
}

// The leaf the new record goes below becomes a class: refused while data names it.
int ClassifyRefusalOnSave(TDatabase& set, const TTreeKind& kind, const TRecord& parent)
{
    // Tested before NodeSum, so a parent that is too deep is refused even if it already has
    // children.
    if (parent.NodeIndex > kind.DeepestClass)
        return SaveStatus::Failed;
    // A parent that already has children is a class, so nothing changes for it and the reference
    // queries are not run.
    if (parent.NodeSum > 0)
        return SaveStatus::Saved;
    const int status = ReferenceStatus(set, kind, parent);
    if (status == RecordStatus::IsOperator)
        return SaveStatus::Operator;
    // HasData and UsedByBusiness both become Posted; only the operator case keeps a status of its
    // own.
    return status == RecordStatus::Done ? SaveStatus::Saved : SaveStatus::Posted;
}

// The checks run before an id is drawn and anything is written. SaveRecord must have opened the
// unit of work, since the insert and the parent's count belong together.
int AddRecord(TDatabase& set, const TTreeKind& kind, const QString& parentId,
              const TRecordValues& values)
{
    if (parentId != kRootParentId) {
        const std::optional<TRecord> parent = ReadRecord(set, kind, parentId);
        if (!parent)
            return SaveStatus::NoParent;
        if (const int refusal = ClassifyRefusalOnSave(set, kind, *parent); refusal != SaveStatus::Saved)
            return refusal;
    }
    if (const int status = UniquenessStatus(set, kind, values, QString()); status != SaveStatus::Saved)
        return status;
    const QString selfId = NextChildId(set, kind, parentId);
    if (selfId.isEmpty())
        return SaveStatus::Failed;
    QStringList columns{"SelfID", "ParentID", "NodeIndex", "NodeSum", "IndexID", "deleted",
                        "LongName", "CodeName"};
    // The level follows from the id: "0000100008" has ten characters, so NodeIndex is 2. A new
    // record starts as a leaf with NodeSum 0.
    QVariantList binds{selfId, parentId, int(selfId.size()) / kIdSegmentLength, 0, NextIndexId(set, kind), 0,
                       values.LongName, values.CodeName};
    // Names and values must be appended in step, because the nth placeholder takes the nth value.
    for (const auto& [column, value] : values.Columns) {
        columns << column;
        binds << value;
    }
    Run(set, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(QLatin1String(kind.Table), columns.join(QLatin1String(", ")),
                      QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", "))),
        binds);
    // Turns a leaf parent into a class, as its NodeSum goes from 0 to 1.
    CountChild(set, kind, parentId, 1);
    return SaveStatus::Saved;
}

// Leaves the id and parent alone, so no child counts need adjusting. Columns missing from values
// keep what they hold.
int ChangeRecord(TDatabase& set, const TTreeKind& kind, const QString& selfId,
                 const TRecordValues& values)
{
    if (!ReadRecord(set, kind, selfId))
        return SaveStatus::Failed;
    if (const int status = UniquenessStatus(set, kind, values, selfId); status != SaveStatus::Saved)
        return status;
    QStringList assignments{"LongName = ?", "CodeName = ?"};
    QVariantList binds{values.LongName, values.CodeName};
    for (const auto& [column, value] : values.Columns) {
        assignments << column + QStringLiteral(" = ?");
        binds << value;
    }
    // Goes last because the WHERE placeholder follows all the assignments.
    binds << selfId;
    Run(set, QStringLiteral("UPDATE %1 SET %2 WHERE SelfID = ?")
                 .arg(QLatin1String(kind.Table), assignments.join(QLatin1String(", "))),
        binds);
    return SaveStatus::Saved;
}

// Accounts kept by the system or by a business module cannot go, nor the last account of a
// class, nor one with opening figures by item.
int AccountDeleteRefusal(TDatabase& set, const TRecord& account)
{
    // An account may have several rows here; the lowest ProjectID decides which of the two
    // refusals is given.
    const QVariant project =
        One(set, QStringLiteral("SELECT ProjectID FROM AAAAAGF WHERE AccountID = ? ORDER BY "
                                "ProjectID LIMIT 1"),
            {account.SelfId});
    if (!project.isNull())
        return project.toString().trimmed() == kRootParentId ? RecordStatus::SystemAccount
                                                       : RecordStatus::BusinessAccount;
    // A parent id of one segment means the account is at the second level, directly below a class
    // root. The count includes the account itself, so 1 means it is the last: "0000200001" cannot
    // go while it is the only live child of "00002".
    if (account.ParentId.size() == kIdSegmentLength
        && One(set, QStringLiteral("SELECT count(*) FROM AAAAAGE WHERE ParentID = ? AND deleted = 0"),
               {account.ParentId}).toInt() <= 1)
        return RecordStatus::LastOfClass;
    if (!One(set, QStringLiteral("SELECT 1 FROM AAAAAGP WHERE AccountID = ? LIMIT 1"),
             {account.SelfId}).isNull())
        return RecordStatus::OpeningByItem;
    return RecordStatus::Done;
}

QString RuleName(int position) { return QStringLiteral("BasicInfoRule%1").arg(position); }

}  // namespace

// The id means two things: the record itself when modify is set, the parent of the new record
// otherwise. A blank id when adding puts the record at the top level.
int SaveRecord(TDatabase& set, QChar kindLetter, bool modify, const QString& id,
               const TRecordValues& values)
{
    const TTreeKind* kind = KindOfLetter(kindLetter);
    // Accounts are refused here, although deleting, classifying and rule setting accept them.
    if (!kind || kind->Letter == QLatin1Char('A') || !ValuesFit(*kind, values))
        return SaveStatus::Failed;
    TUnitOfWork unit(set.Handle(), "save a basic record");
    const QString key = id.trimmed().isEmpty() ? kRootParentId : id.trimmed();
    const int status = modify ? ChangeRecord(set, *kind, key, values) : AddRecord(set, *kind, key, values);
    // For any other status the unit ends without a commit.
    if (status == SaveStatus::Saved)
        unit.Commit();
    return status;
}

// Tells beforehand, without writing, whether a record could take children. It makes the same tests
// as ClassifyRefusalOnSave but returns the exact RecordStatus.
int CheckClassify(TDatabase& set, const QString& table, const QString& selfId)
{
    const TTreeKind* kind = KindOfTable(table);
    if (!kind)
        return RecordStatus::Failed;
    const std::optional<TRecord> record = ReadRecord(set, *kind, selfId);
    if (!record || record->NodeIndex > kind->DeepestClass)
        return RecordStatus::Failed;
    return record->NodeSum > 0 ? RecordStatus::Done : ReferenceStatus(set, *kind, *record);
}

// Only marks the row. It stays in the table, keeping its id reserved, until PurgeDeletedRecords
// removes it.
int DeleteRecord(TDatabase& set, const QString& table, const QString& selfId)
{
    const TTreeKind* kind = KindOfTable(table);
    if (!kind)
        return RecordStatus::Failed;
    TUnitOfWork unit(set.Handle(), "delete a basic record");
    const std::optional<TRecord> record = ReadRecord(set, *kind, selfId);
    if (!record)
        return RecordStatus::Failed;
    if (kind->Letter == QLatin1Char('A') && record->SelfId.size() <= kIdSegmentLength)
        return RecordStatus::SystemAccount;  // a class root of the chart
    // Children must be deleted first, so no live record is left below a deleted one.
    if (record->NodeSum > 0)
        return RecordStatus::Node;
    if (kind->Letter == QLatin1Char('A'))
        if (const int refusal = AccountDeleteRefusal(set, *record); refusal != RecordStatus::Done)
            return refusal;
    // Runs after the account checks, so a system account that also has postings is reported as
    // SystemAccount.
    if (const int refusal = ReferenceStatus(set, *kind, *record); refusal != RecordStatus::Done)
        return refusal;
    Run(set, QStringLiteral("UPDATE %1 SET deleted = 1 WHERE SelfID = ?").arg(QLatin1String(kind->Table)),
        {record->SelfId});
    // When the last child goes, NodeSum drops to 0 and the parent is a leaf again, open to
    // deletion itself.
    CountChild(set, *kind, record->ParentId, -1);
    unit.Commit();
    return RecordStatus::Done;
}

// Returns the number of rows removed. Parent counts are not touched, because DeleteRecord already
// took these records off.
int PurgeDeletedRecords(TDatabase& set)
{
    TUnitOfWork::RequireOpen(set.Handle(), "purge the deleted basic records");
    int purged = 0;
    for (const TTreeKind& kind : Kinds()) {
        const QList<QVariantList> deleted = Rows(
            set, QStringLiteral("SELECT SelfID, IndexID FROM %1 WHERE deleted = 1").arg(QLatin1String(kind.Table)));
        for (const QVariantList& row : deleted) {
            // ReferenceStatus reads only the SelfID and IndexID, so the other fields are left
            // blank.
            const TRecord record{row[0].toString(), {}, 0, 0, row[1].toInt()};
            // Rows that something still names are kept for a later purge, so that no stored
            // reference loses its target.
            if (ReferenceStatus(set, kind, record) != RecordStatus::Done)
                continue;
            Run(set, QStringLiteral("DELETE FROM %1 WHERE SelfID = ? AND deleted = 1").arg(QLatin1String(kind.Table)),
                {record.SelfId});
            ++purged;
        }
    }
    return purged;
}

// Pairs of rule position and mode, for the rules that are set; a missing position counts as 0 in
// RuleOf.
QList<QPair<int, int>> ReadRules(TDatabase& set)
{
    QList<QPair<int, int>> rules;
    // The underscore in LIKE stands for exactly one character, which is why the position can be
    // read from the last character of the name.
    for (const QVariantList& row : Rows(set, QStringLiteral("SELECT SysName, SysValue FROM AAAAAHJ WHERE "
                                                            "SysName LIKE 'BasicInfoRule_' ORDER BY SysName"))) {
        const QString mode = row[1].toString().trimmed();
        if (!mode.isEmpty())
            rules.append({row[0].toString().right(1).toInt(), mode.toInt()});
    }
    return rules;
}

// Returns false and writes nothing for an unknown letter or a mode outside 0 to 2. Mode 0 lets
// neither code nor name repeat, 1 lets the code repeat and 2 the name. Records already stored are
// not checked against the new rule.
bool WriteRule(TDatabase& set, QChar kindLetter, int mode)
{
    const TTreeKind* kind = KindOfLetter(kindLetter);
    if (!kind || mode < 0 || mode > 2)
        return false;
    // The comment text is stored only when the row is first inserted; a later change replaces the
    // mode alone.
    Run(set, QStringLiteral("INSERT INTO AAAAAHJ (SysName, SysValue, Comment) VALUES (?, ?, ?) "
                            "ON CONFLICT (SysName) DO UPDATE SET SysValue = excluded.SysValue"),
        {RuleName(kind->RulePosition), QString::number(mode), QStringLiteral("基本信息录入规则")});
    return true;
}

}  // namespace SetupData
