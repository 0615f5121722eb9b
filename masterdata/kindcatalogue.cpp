/*
 * Defines the catalogue of kind words and the builders that give a word its list columns, query
 * and editing rules. A row built by buildRows names a word and may point to a builder, which fills
 * the MasterKind or GoodsKind passed to it. Shared builders such as staff or members run first,
 * and the specific builder then sets or overrides what differs. Column numbers tie everything
 * together: key columns, references and the cells read by the rename and delete hooks are
 * positions in the kind's map, with the mark usually at 0, so moving a map row means renumbering
 * them all. Filters complete a query's open condition and must supply binds in the order of its
 * placeholders.
 */
#include "kindcatalogue.h"

#include "dialect.h"
#include "globals.h"

#include <QDate>
#include <QHash>

#include <algorithm>

namespace salon {

namespace {

// A desk without open business.
QString IdleDesk() { return QStringLiteral("COALESCE(状态, '') = '空闲'"); }

// ---- The columns of the master-data lists ------------------------------------------------------

FieldMapRow row(const char* caption, const char* column, const char* role = "", const char* format = "",
                const QString& selectExpr = {})
{
    // The literals are narrow strings holding Chinese text, so each is decoded as UTF-8 here. An
    // argument left out becomes an empty string, and an empty selectExpr means the map row brings
    // no expression of its own.
    return {QString::fromUtf8(caption), QString::fromUtf8(column), QString::fromUtf8(role), QString::fromUtf8(format),
            selectExpr};
}

// Turns a flag column into display text: FAddFlag becomes CASE WHEN FAddFlag THEN 'Yes' ELSE ''
// END. A NULL flag falls to the ELSE branch and shows as empty, the same as a flag that is off.
QString yesExpr(const QString& column)
{
    return QStringLiteral("CASE WHEN %1 THEN 'Yes' ELSE '' END").arg(column);
}

// The employee kinds: all employees, or one job's tab.
enum class Staff { All, Operators, Technicians, Waiters, Sales };

// Appends the employee columns in display order, with a few that depend on the tab. The operators
// have no 别名 but gain 折扣 after 工作, so 状态 is column 11 for every tab, while 工作 is column 9 for
// operators and 10 for the others. Code reading cells by number has to allow for that shift; 编号
// stays at 1 throughout, which is what staff() uses as the key.
void employeeMap(MasterKind& k, Staff staff)
{
    const bool system = staff == Staff::Operators;
    QVector<FieldMapRow>& m = k.map;
    m.append(row("标志", "FFlag", "", "标志"));
    m.append(row("编号", "FNo", "", "编号  "));
    m.append(row("姓名", "FName", "", "姓名    "));
    if (!system)
        m.append(row("别名", "别名", "", "别名    "));
    m.append(row("分机号码", "分机号码", "", "分机号码"));
    m.append(row("住址", "住址", "", "住址        "));
    m.append(row("联系电话", "联系电话", "", "联系电话    "));
    m.append(row("聘用日期", "聘用日期", "D", "聘用日期  "));
    m.append(row("出生日期", "出生日期", "D", "出生日期  "));
    m.append(row("身份证号", "身份证号", "", "身份证号          "));
    // The job has a heading only in the list of all employees. On a job's own tab it is the same
    // for each row, so the format is empty, but the column stays in the map.
    m.append(row("工作", "工作", "", staff == Staff::All ? "工作      " : ""));
    if (system)
        m.append(row("折扣", "折扣", "N", "折扣"));
    m.append(row("状态", "状态", "", "状态  "));
    if (staff == Staff::Technicians)
        m.append(row("排序", "排序", "N", ">排序"));
    m.append(row("备注", "备注", "", "备注          "));
    if (system)
        m.append(row("登录密码", "登录密码", "", ""));
}

// Fills the 19 member columns shared by the member list and the birthday reminder. Both lists keep
// the same positions, card number at 1 and member number at 3, because members() refers to them by
// number. Columns taken from the joined card and level tables carry the role NOUPDATE, since the
// record written is the one in MMClient.
void memberMap(MasterKind& k, bool birthday)
{
    QVector<FieldMapRow>& m = k.map;
    m = {row("标志", "MMClient.FFlag", "NOUPDATE"),    row("会员卡号", "MMCard.FCardNo", "NOUPDATE"),
         row("会员姓名", "FName"),                     row("会员编号  ", "FNo"),
         row("电话", "FTel"),                          row("手机", "FMt"),
         row("传真", "FFax"),                          row("联系人", "FManager"),
         row("用户类型", "FType"),                     row("性别", "FSex"),
         row("出生日期", "FBirthday", "D"),            row("会员等级", "FLevelName", "NOUPDATE"),
         row("开户日期", "FOpenDate", "D"),            row("地址", "FAddress"),
         row("概况", "FMember"),                       row("消费次数", "MMCard.FTotalCount", "NOUPDATE"),
         row("消费金额", "MMCard.FTotalConsume", "NOUPDATE"), row("备注", "MMClient.FNote", "FNote"),
         row("会员等级编号 ", "MMClient.FLevel", "FLevel")};
    // The heading strings are matched to the map by position, so an empty piece between two bars
    // still counts. The birthday version leaves columns 3, 6, 7 and 8 empty (member number, fax,
    // contact, user type). Both strings have 18 pieces for 19 rows, so the level number at
    // position 18 gets no heading. Dropping a bar would shift each later heading by one column.
    ApplyFormat(m, birthday
                       ? QStringLiteral("标志|<会员卡号  |<会员名称   ||<电话        |<手机        ||||^性别|>出生日期  |"
                                        "会员等级|开户日期  |地址         |概况          |>消费次数  |>消费金额  |<备注        ")
                       : QStringLiteral("标志|<会员卡号  |<会员名称           |<会员编号|<电话        |<手机        |"
                                        "<传真        |<联系人   |<用户类型|^性别|>出生日期  |会员等级|开户日期  |"
                                        "地址         |概况          |>消费次数  |>消费金额  |<备注        "));
}

// The days of the year that the reminder lists, as "mm-dd" in a leap year and in another: a member
// is listed when the day of the year of the birth date (counted in the year of birth) lies from
// today's day of the year to `days` days later. Nothing runs over the year's end, and a negative
// span lists nobody.
struct ReminderDays {
    // Two lists are needed because the same day of the year has different dates after February:
    // day 60 is 02-29 in a leap year and 03-01 in another.
    QStringList leap, common;
};
// Walks the day numbers from today to the end of the span and writes each as a date of a leap year
// and of a common year. With today 2023-12-30 (day 364) and days = 5, the end is cut from 369 to
// 366, so leap holds 12-29, 12-30 and 12-31, and common holds 12-30 and 12-31.
ReminderDays reminderDays(const QDate& today, int days)
{
    ReminderDays out;
    // Both lists stay empty for a negative span or an unreadable date, and comingBirthdaysFilter
    // then matches nobody.
    if (days < 0 || !today.isValid()) return out;
    const int first = today.dayOfYear();
    // The sum is formed in 64 bits so that a very large span cannot overflow before it is cut to
    // 366, the last day number a year can have.
    const int last = int(std::min<qint64>(qint64(first) + days, 366));
    for (int d = first; d <= last; ++d) {
        // The years 2000 and 2001 serve as calendars, one leap and one common. Day numbers start
        // at 1, hence d - 1: day 1 adds nothing to 1 January.
        out.leap << QDate(2000, 1, 1).addDays(d - 1).toString(QStringLiteral("MM-dd"));
        // A common year has no day 366. Without this test 2001 would run over into the next year
        // and add 01-01 to the list.
        if (d <= 365) out.common << QDate(2001, 1, 1).addDays(d - 1).toString(QStringLiteral("MM-dd"));
    }
    return out;
}

// ---- What an edit or a delete carries to other tables ------------------------------------------

// A class renamed: its goods and sub-classes follow.
std::optional<SaveResult> classRenamed(Connection& c, const MasterKind&, const QStringList& oldCells, const QStringList& cells)
{
    // Bound in the order of the placeholders, new name first and old name second. The goods and
    // the sub-classes store the class by its name, not its code, so both statements can share the
    // same pair.
    const QVariantList carry = {cells.value(2), oldCells.value(2)};
    c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass1 = ? WHERE FClass1 = ?"), carry);
    c.exec(QStringLiteral("UPDATE MMClass2 SET FClass1 = ? WHERE FClass1 = ?"), carry);
    // An empty result means there is no objection; a SaveResult returned from such a hook carries
    // a refusal, as deskPropertyRename shows.
    return std::nullopt;
}

// A class deleted: its sub-classes go, its goods keep no class.
void classDeleted(Connection& c, const QStringList& cells)
{
    // Sub-classes are stored under the class name, so the name in column 2 selects them. The goods
    // then lose FClass2 together with FClass1, as it would otherwise name a sub-class that has
    // just been removed.
    c.exec(QStringLiteral("DELETE FROM MMClass2 WHERE FClass1 = ?"), {cells.value(2)});
    c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass1 = '', FClass2 = '' WHERE FClass1 = ?"), {cells.value(2)});
}

// A sub-class renamed or moved to another class: its goods follow.
std::optional<SaveResult> subclassRenamed(Connection& c, const MasterKind&, const QStringList& oldCells, const QStringList& cells)
{
    // Sets both names at once, so a rename and a move to another class are handled by one
    // statement. The binds run new class, new sub-class, old sub-class, old class. The old class
    // has to be part of the condition because two classes may each have a sub-class of the same
    // name, and the other one's goods must stay as they are.
    c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass1 = ?, FClass2 = ? WHERE FClass2 = ? AND FClass1 = ?"),
           {cells.value(3), cells.value(2), oldCells.value(2), oldCells.value(3)});
    return std::nullopt;
}

// A sub-class deleted: its goods keep their class only.
void subclassDeleted(Connection& c, const QStringList& cells)
{
    // Matches on the class as well, for the same reason as in subclassRenamed: a sub-class of that
    // name under another class keeps its goods.
    c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass2 = '' WHERE FClass2 = ? AND FClass1 = ?"),
           {cells.value(2), cells.value(3)});
}

// A desk property renamed: refused while desks name it, since the board finds its desks under their
// property's name. The goods' consumption scope is left as it is.
std::optional<SaveResult> deskPropertyRename(Connection& c, const MasterKind& k, const QStringList& oldCells,
                                             const QStringList& cells)
{
    const QString oldName = oldCells.value(2), newName = cells.value(2);
    // An edit that leaves the name alone, such as a new order number, passes here. Without this
    // test it would be refused as soon as one desk had the property.
    if (oldName == newName)
        return std::nullopt;
    // Desks in whatever state count here, idle ones too. This is stricter than the check before a
    // delete, which looks for desks that are not idle.
    if (HasReferencingRow(c, QStringLiteral("MMDesk"), QStringLiteral("属性"), oldName))
        return SaveResult{SaveOutcome::Refused, QStringLiteral("选择的") + k.title + QStringLiteral("正在被使用，不能改名！")};
    return std::nullopt;
}

// A desk property deleted: its desks go with it (the refusal before kept any in use) and the goods
// sold only there are sold everywhere.
void deskPropertyDeleted(Connection& c, const QStringList& cells)
{
    // The idle condition is repeated in the statement itself, so a desk that is not idle is left
    // in place even if the earlier check did not see it. A desk with a NULL state is read as an
    // empty one and therefore counts as not idle; without the COALESCE, both the condition and its
    // negation in k.references would yield NULL and miss that desk.
    c.exec(QStringLiteral("DELETE FROM MMDesk WHERE 属性 = ? AND ") + IdleDesk(), {cells.value(2)});
    // FSalesScope holds the property's name. Goods still naming a deleted property would be tied
    // to a place that no longer exists, so they go back to 不限.
    c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FSalesScope = '不限' WHERE FSalesScope = ?"), {cells.value(2)});
}

// ---- The kinds of the master-data list -----------------------------------------------------------

void buildGoodsClasses(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("商品大类"), k.right = QStringLiteral("DL"), k.rightName = QStringLiteral("商品大类维护");
    k.table = QStringLiteral("MMClass1");
    k.map = {row("标志", "FFlag"), row("编码", "FClass1No"), row("名称", "FClass1")};
    k.format = QStringLiteral("标志|^编码  |<名称                            ");
    k.source = QStringLiteral(" FROM MMClass1 ORDER BY FClass1No");
    // The class is identified by its name in column 2, not by its code in column 1, which matches
    // how goods and sub-classes refer to it. Two classes with one name would share their goods, so
    // the name is also what the duplicate tests compare.
    k.keyColumns = k.addDupColumns = k.editDupColumns = {2};
    k.reportId = 305, k.width = 5980, k.height = 4440, k.gridHeight = 3165, k.visibleRows = 12;
    // A class may be deleted while goods still use it, because classDeleted clears it from them
    // afterwards. The two settings belong together: without that hook, goods would keep the name
    // of a class that is gone.
    k.deleteChecksReferences = false;
    k.afterUpdate = classRenamed;
    k.afterDelete = classDeleted;
}

// Works like the classes, with the owning class as column 3. The hooks read the sub-class name
// from column 2 and the class name from column 3, so this order of the map must be kept.
void buildGoodsSubclasses(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("商品小类"), k.right = QStringLiteral("XL"), k.rightName = QStringLiteral("商品小类维护");
    k.table = QStringLiteral("MMClass2");
    k.map = {row("标志", "FFlag"), row("编码", "FClass2No"), row("名称", "FClass2"), row("所属大类", "FClass1")};
    k.format = QStringLiteral("标志|^编码  |<名称                     |<所属大类                 ");
    k.source = QStringLiteral(" FROM MMClass2 ORDER BY FClass2No");
    // Name and class together form the key. The same sub-class name may therefore exist under two
    // classes but not twice under one.
    k.keyColumns = k.addDupColumns = k.editDupColumns = {2, 3};
    k.reportId = 306, k.width = 7780, k.height = 5370, k.gridHeight = 3415, k.visibleRows = 16;
    k.deleteChecksReferences = false;
    k.afterUpdate = subclassRenamed;
    k.afterDelete = subclassDeleted;
}

void storageOrDepartment(MasterKind& k, bool storage)
{
    k.title = storage ? QStringLiteral("仓库") : QStringLiteral("部门");
    k.right = storage ? QStringLiteral("CK") : QStringLiteral("BM");
    k.rightName = k.title + QStringLiteral("维护");
    k.table = storage ? QStringLiteral("MMStorage") : QStringLiteral("MMDept");
    k.map = {row("标志", "FFlag"), row("编号", storage ? "FStorageNo" : "FNo"), row("名称", "FName")};
    k.format = QStringLiteral("标志|<编号    |<名称                        |");
    k.source = QStringLiteral(" FROM ") + k.table;
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = storage ? 304 : 303, k.width = 5810;
}

void buildStorages(MasterKind& k, const KindContext&)
{
    storageOrDepartment(k, true);
    // A warehouse that still holds stock stays; nothing else is searched.
    k.references = {{QStringLiteral("ICStorage"), QStringLiteral("FStorageNo"), 1, QStringLiteral("COALESCE(FQty, 0) <> 0")}};
}

void buildDepartments(MasterKind& k, const KindContext&) { storageOrDepartment(k, false); }

// Lists from POS but writes to MMPos. The warehouse name is display data with the role NOUPDATE,
// and the warehouse number in column 4 is the value that is stored. The delete check searches
// MMPos itself: the row being deleted blocks its own removal while its 班次ID is not empty. A NULL
// there does not satisfy the comparison, so it counts as no open shift.
void buildWorkstations(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("工作端"), k.right = QStringLiteral("SKJ"), k.rightName = QStringLiteral("工作端维护");
    k.table = QStringLiteral("MMPos");
    k.map = {row("标志", "FFlag"), row("编号", "FPosNo"), row("名称", "FName"),
             row("所属仓", "FStorageName", "NOUPDATE"), row("仓编号", "FStorageNo")};
    k.format = QStringLiteral("标志|<编号    ||<所属仓                      |");
    k.source = QStringLiteral(" FROM POS");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 336, k.width = 5810;
    // A workstation whose shift is still open stays.
    k.references = {{QStringLiteral("MMPos"), QStringLiteral("FPosNo"), 1, QStringLiteral("班次ID <> ''")}};
}

// These types have no number column, so the name in column 1 is the key and the value tested for
// duplicates. The income and payout lists differ in title and table alone.
void incomeOrPayoutTypes(MasterKind& k, bool income)
{
    k.title = income ? QStringLiteral("收入类型") : QStringLiteral("支出类型");
    k.table = income ? QStringLiteral("MMIngatherType") : QStringLiteral("MMPayoutType");
    k.map = {row("标志", "FFlag"), row("名称", "FName")};
    k.format = QStringLiteral("标志|<名称                                ");
    k.source = QStringLiteral(" FROM ") + k.table;
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.width = 5810;
    k.maintained = true;  // no right of their own: whoever opens the list maintains them
}

void buildIncomeTypes(MasterKind& k, const KindContext&) { incomeOrPayoutTypes(k, true); }
void buildPayoutTypes(MasterKind& k, const KindContext&) { incomeOrPayoutTypes(k, false); }

// The word for a desk comes from the context, so the title, the name of the right and the delete
// question follow the wording in use. The property's name in column 2 is the key, since desks and
// goods refer to it by that name.
void buildDeskProperties(MasterKind& k, const KindContext& ctx)
{
    k.title = ctx.deskWord + QStringLiteral("属性"), k.right = QStringLiteral("SPSXSZ");
    k.rightName = ctx.deskWord + QStringLiteral("属性设置");
    k.table = QStringLiteral("MMDeskProperty");
    k.map = {row("标志", "FFlag"), row("顺序号", "FSN", "N"), row("名称", "FDeskProperty")};
    k.format = QStringLiteral("标志|顺序号  |<名称                        ");
    k.source = QStringLiteral(" FROM MMDeskProperty ORDER BY FSN");
    k.keyColumns = k.editDupColumns = {2};
    k.addDupColumns = {1};
    k.width = 5810;
    // A desk in use holds open business: its property stays until the desk is idle again.
    k.references = {{QStringLiteral("MMDesk"), QStringLiteral("属性"), 2, QStringLiteral("NOT (") + IdleDesk() + u')'}};
    // The desk word is joined on with + and not with arg(), so that %1 stays open for the name of
    // the property being deleted.
    k.deleteQuestion = QStringLiteral("将删除属性为“%1”的全部") + ctx.deskWord + QStringLiteral("号码，继续吗？");
    // Set as beforeUpdate and not afterUpdate because this hook can refuse: the desks have to be
    // checked before the new name is written.
    k.beforeUpdate = deskPropertyRename;
    k.afterDelete = deskPropertyDeleted;
}

// Suppliers are read from and written to the one table MMCust, so the columns need no table prefix
// and no NOUPDATE role. The heading string has one piece for each of the 11 map rows.
void buildSuppliers(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("供应商"), k.right = QStringLiteral("GYS"), k.rightName = QStringLiteral("供应商维护");
    k.table = QStringLiteral("MMCust");
    k.map = {row("标志", "FFlag"), row("编号", "FNo"),         row("名称", "FName"),     row("电话", "FTel"),
             row("手机", "FMt"),   row("传真", "FFax"),        row("联系人", "FManager"), row("银行帐号", "FAccounts"),
             row("税号", "FTaxNo"), row("地址", "FAddress"),    row("备注", "FNote")};
    k.format = QStringLiteral("标志|<编号  |<名称               |<电话        |<手机        |<传真        |<联系人   |"
                              "<银行帐号      |<税号           |<地址          |<备注        ");
    k.source = QStringLiteral(" FROM ") + k.table;
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 301, k.width = 10565, k.height = 6235, k.gridWidth = 8600, k.gridHeight = 4990, k.visibleRows = 16;
    k.dialogTop = 1000, k.dialogLeft = 800;
}

// The level's name at column 10 comes from the joined MMVipLevel and is not written; the level
// number at column 17 is what MMClient stores, and its format is empty. FLevel exists in both
// tables, so it must carry its table's name or the query would be ambiguous.
void buildClients(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("客户"), k.right = QStringLiteral("KH"), k.rightName = QStringLiteral("客户资料维护");
    k.table = QStringLiteral("MMClient");
    k.map = {row("标志", "MMClient.FFlag", "NOUPDATE", "标志"), row("编号", "FNO", "", "编号    "),
             row("名称", "FName", "", "名称               "),    row("电话", "FTel", "", "电话        "),
             row("手机", "FMt", "", "手机        "),            row("传真", "FFax", "", "传真        "),
             row("联系人", "FManager", "", "联系人   "),        row("用户类型", "FType", "", "用户类型"),
             row("性别", "FSex", "", "^性别"),                  row("出生日期", "FBirthday", "D", "出生日期  "),
             row("用户级别", "FLevelName", "NOUPDATE", "用户级别"), row("开户日期", "FOpenDate", "D", "开户日期  "),
             row("地址", "FAddress", "", "地址         "),       row("概况", "FMember", "", "概况          "),
             row("消费次数", "FTotalCount", "NOUPDATE", ">消费次数  "),
             row("消费金额", "FTotalConsume", "NOUPDATE", ">消费金额  "),
             row("备注", "FNote", "", "备注        "), row("用户级别编号", "MMClient.FLevel", "FLevel", "")};
    // The LEFT JOIN keeps clients whose level is empty or unknown; an inner join would drop them
    // from the list.
    k.source = QStringLiteral(" FROM MMClient LEFT JOIN MMVipLevel ON MMClient.FLevel = MMVipLevel.FLevel ORDER BY FNO");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 302, k.width = 11880, k.height = 7600, k.gridWidth = 8600, k.gridHeight = 4990, k.visibleRows = 16;
    k.dialogTop = 600, k.dialogLeft = 800;
}

// Common setup of the member list and the birthday reminder. With birthday set, the source keeps
// an open WHERE %1 that cannot run until a filter fills it, so the caller must also set k.filter,
// as buildBirthdays does.
void members(MasterKind& k, bool birthday)
{
    k.table = QStringLiteral("MMClient");
    memberMap(k, birthday);
    // Both joins are LEFT JOINs, so members without a card or a level are still listed. A member
    // with two cards gives two rows, one per card number, both carrying the same member number.
    const QString from = QStringLiteral(" FROM (MMClient LEFT JOIN MMCard ON MMClient.FNo = MMCard.FClientNo) "
                                        "LEFT JOIN MMVipLevel ON MMClient.FLevel = MMVipLevel.FLevel");
    // By card number, a member without a card first (as on every engine's reading of no number).
    const QString order = QStringLiteral(" ORDER BY (MMCard.FCardNo IS NOT NULL), MMCard.FCardNo");
    k.source = birthday ? from + QStringLiteral(" WHERE %1") + order : from + order;
    // A member is written by its number; the duplicate test compares the card number.
    k.keyColumns = {3};
    k.addDupColumns = k.editDupColumns = {1};
    k.width = 10565, k.height = 6235, k.gridWidth = 8600, k.gridHeight = 4990, k.visibleRows = 16;
    k.dialogTop = 600, k.dialogLeft = 800;
}

void buildMembers(MasterKind& k, const KindContext&)
{
    members(k, false);
    k.title = QStringLiteral("会员");
    k.right = QStringLiteral("HYZL"), k.rightName = QStringLiteral("会员资料维护");
}

// The members whose birthday falls within the reminder span: the birth date's month and day among
// the span's days of a year of its own kind (leap or not). An empty or missing birth date is never
// listed.
QString comingBirthdaysFilter(const QString& source, const KindContext& ctx, QVariantList& binds)
{
    // A text in ctx.today that is not an ISO date gives an invalid QDate, for which reminderDays
    // returns empty lists, so the reminder shows nobody.
    const ReminderDays days = reminderDays(QDate::fromString(ctx.today, Qt::ISODate), ctx.birthdayDays);
    // SUBSTR counts from 1: in 1990-05-17 the five characters from position 6 are 05-17, the same
    // form as the entries of the day lists.
    const QString md = QStringLiteral("SUBSTR(MMClient.FBirthday, 6, 5)");
    // Builds the test for one day list and appends its binds in the same pass, so placeholders and
    // values cannot differ in number. Three days give IN (?,?,?) and three binds.
    const auto among = [&](const QStringList& list) {
        // Standard SQL has no empty IN (), so an empty list becomes the constant 0 and binds
        // nothing. This happens on day 366 of a leap year, when the common list has no entry.
        if (list.isEmpty()) return QStringLiteral("0");
        QStringList marks;
        for (const QString& day : list) {
            marks << QStringLiteral("?");
            binds << day;
        }
        return QStringLiteral("CASE WHEN ") + md + QStringLiteral(" IN (") + marks.join(u',') + QStringLiteral(") THEN 1 ELSE 0 END");
    };
    // The cast stands in a later branch of the CASE below, after the test for the shape of a date,
    // so an empty or missing birth date is never converted to a number.
    const QString year = QStringLiteral("CAST(SUBSTR(MMClient.FBirthday, 1, 4) AS INTEGER)");
    // The usual leap year rule: 2000 counts as leap because it divides by 400, 1900 does not, 2024
    // does. The space after each modulo sign matters, because arg() would take a % followed
    // directly by a digit for a place marker.
    const QString leap = QStringLiteral("(%1 % 4 = 0 AND (%1 % 100 <> 0 OR %1 % 400 = 0))").arg(year);
    // The two calls must run in this order and before the text is put together. Each one appends
    // to binds, and the leap test stands first in the finished SQL; inside one expression, C++
    // would not guarantee that the first call runs first.
    const QString leapDays = among(days.leap);
    const QString commonDays = among(days.common);
    // The CASE yields 1 or 0 and the comparison with 1 makes it a condition. A NULL birth date is
    // read as empty text, fails the pattern and gives 0. For someone born on 2000-02-29 the leap
    // branch is taken, and the row is listed when 02-29 is among the leap days.
    return source.arg(QStringLiteral("(CASE WHEN COALESCE(MMClient.FBirthday, '') NOT LIKE '____-__-__%' THEN 0 WHEN ") + leap
                      + QStringLiteral(" THEN ") + leapDays + QStringLiteral(" ELSE ") + commonDays + QStringLiteral(" END) = 1"));
}

// Takes the member setup with its open condition and adds the filter that closes it. Neither works
// without the other: the source is incomplete SQL until comingBirthdaysFilter has replaced %1.
void buildBirthdays(MasterKind& k, const KindContext&)
{
    members(k, true);
    k.title = QStringLiteral("会员生日提醒");
    k.add = false, k.del = false, k.viewOnly = true;
    k.recordWord = QStringLiteral("MMVIP");  // the same member columns, shown by the member's record
    k.filter = comingBirthdaysFilter;
}

// The first five columns are plain; the five flags are appended by a loop as columns 5 to 9, in
// the order of the last five pieces of the heading string. A new flag needs an entry in both
// places, at the same position.
void buildCardTypes(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("卡片类型"), k.right = QStringLiteral("KLXSZ"), k.rightName = QStringLiteral("卡类型设置维护");
    k.table = QStringLiteral("MMCardType");
    k.map = {row("标志", "FFlag"),       row("类型编码", "FCardTypeNo"), row("类型名称", "FCardType"),
             row("售价", "FSnprc", "N"), row("面额", "FInitMoney", "N")};
    // Each entry is a caption and a column joined by a colon, so neither may contain one. For
    // example, 积分:FSumMarkFlag becomes a row with role L whose select expression shows Yes or
    // nothing.
    for (const char* flag : {"储值:FAddFlag", "积分:FSumMarkFlag", "折扣:FRebateFlag", "计次:FCountFlag",
                             "消费储值:FConsumeAddFlag"}) {
        const QStringList parts = QString::fromUtf8(flag).split(QLatin1Char(':'));
        k.map.append({parts[0], parts[1], QStringLiteral("L"), {}, yesExpr(parts[1])});
    }
    k.format = QStringLiteral("标志|^类型编号|<类型名称       |>售价       |>面值       |^储值 |^积分 |^折扣 |^计次|^消费储值");
    k.source = QStringLiteral(" FROM MMCardType ORDER BY FCardTypeNo");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 328, k.width = 9800, k.height = 5270, k.gridWidth = 8100, k.gridHeight = 3130, k.visibleRows = 10;
}

// A list for reading: it names no table, and adding, editing, deleting and printing are off. The
// condition leaves out cards without a client, also those where FClientNo is NULL, since the
// comparison is then not true.
void buildCards(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("会员卡");
    k.map = {row("标志", "FFlag"),         row("会员卡号", "FCardNo"),      row("会员名称", "FClientName"),
             row("客户编号", "FClientNo"), row("金额", "FMoney"),           row("积分", "FSumMark"),
             row("电话", "FTel"),          row("手机", "FMt"),              row("性别", "FSex"),
             row("出生日期", "FBirthDay"), row("地址", "FAddress"),         row("概况", "FMember"),
             row("消费次数", "FTotalCount"), row("消费金额", "FTotalConsume"), row("备注", "FNote")};
    k.format = QStringLiteral("标志|<会员卡号  |<客户名称  |<客户编号|>卡金额    |^积分值    |<电话        |<手机        |"
                              "^性别|^出生日期  |地址         |概况      |>消费总次数|>消费总金额|<备注        ");
    k.source = QStringLiteral(" FROM Card WHERE TRIM(FClientNo) <> ''");
    k.add = k.edit = k.del = k.print = false;
    k.width = 8565, k.height = 5235, k.gridWidth = 6600, k.gridHeight = 3990, k.visibleRows = 13;
    k.dialogTop = 600, k.dialogLeft = 800;
}

// Size and switches shared by the receivables and payables lists. These show sums per client or
// supplier, which are not records that could be edited, so all commands are off.
void receiptGroups(MasterKind& k)
{
    k.add = k.edit = k.del = k.print = false;
    k.width = 7000, k.height = 5000, k.gridWidth = 5200, k.gridHeight = 3800, k.visibleRows = 14;
}

// Column 0, where other kinds have FFlag, repeats the client number here. The visible columns thus
// still begin at 1, as the heading string expects. The payables below are laid out in the same
// way.
void buildReceivables(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("应收帐款");
    k.map = {row("客户编号", "FClientNo"), row("客户编号", "FClientNo"), row("客户名称", "FClientName"), row("金额", "FAmount")};
    k.format = QStringLiteral("标志|<客户编号  |<客户名称                 |>金额         ");
    k.source = QStringLiteral(" FROM GatheringGroup");
    receiptGroups(k);
}

void buildPayables(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("应付帐款");
    k.map = {row("供应商编号", "FCustNo"), row("供应商编号", "FCustNo"), row("供应商名称", "FCustName"), row("金额", "FAmount")};
    k.format = QStringLiteral("标志|<供应商编号|<供应商名称               |>金额         ");
    k.source = QStringLiteral(" FROM PaymentGroup");
    receiptGroups(k);
}

// The count-card lines of the card whose number the opener passed.
QString countCardFilter(const QString& source, const KindContext& ctx, QVariantList& binds)
{
    // The source already contains its one placeholder, so it is returned unchanged and this filter
    // adds just the value. Without it, the query in buildCountCards would have a parameter with no
    // value.
    binds.append(ctx.pick2);
    return source;
}

// The goods whose code, name or alias holds the search text, whatever its letter case.
QString goodsSearchFilter(const QString& source, const KindContext& ctx, QVariantList& binds)
{
    // The percent signs on both sides find the text anywhere in the value. An empty search text
    // gives two percent signs, which match whatever is not NULL.
    const QString pattern = QStringLiteral("%") + ctx.pick1 + QStringLiteral("%");
    // One copy for each of the three conditions below, which need a value apiece. A further
    // searched column needs another entry here. The assignment replaces what binds held before.
    binds = {pattern, pattern, pattern};
    // The alternatives are joined by OR without brackets, which is enough because %1 is the whole
    // WHERE condition of buildGoodsPicker. Another condition added there with AND would need
    // brackets around them.
    return source.arg(dialect::likeNoCase(ctx.engine, QStringLiteral("FIncode")) + QStringLiteral(" OR ") +
                      dialect::likeNoCase(ctx.engine, QStringLiteral("FName")) + QStringLiteral(" OR ") +
                      dialect::likeNoCase(ctx.engine, QStringLiteral("FBarCode")));
}

// The title contains the card number, so it is made from the context each time the kind is built,
// and the same number is later bound by countCardFilter. The card number column has an empty
// heading, as it is equal in all rows. listLabel copies the title and so must be set after it.
void buildCountCards(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("计次卡‘") + ctx.pick2 + QStringLiteral("’计次品项明细表");
    k.map = {row("标记", "FFlag"), row("卡号", "FCardNo"), row("商品编码", "FIncode"),
             row("品名", "FName"), row("单位", "FUnit"),   row("计次数量", "FQty")};
    k.format = QStringLiteral("标志||商品编码  |品名                      |^单位|>计次数量  ");
    k.source = QStringLiteral(" FROM CardCnt WHERE FCardNo = ? ORDER BY FCardNo, FIncode");
    k.add = k.edit = k.del = k.print = false;
    k.width = 7250, k.height = 5235, k.gridWidth = 5650, k.gridHeight = 3990, k.visibleRows = 15;
    k.windowTitle = QStringLiteral("计次品项管理");
    k.listLabel = k.title;
    k.filter = countCardFilter;
}

// A goods list for searching and picking, with all commands off. Its source holds an open %1 that
// goodsSearchFilter fills, so source and filter must be changed together.
void buildGoodsPicker(MasterKind& k, const KindContext&)
{
    k.title = QStringLiteral("检索商品编码");
    k.map = {row("标志", "FFlag", "", "标志"),         row("编号", "FIncode", "", "<编号    "),
             row("品项名称", "FName", "", "品项名称           "), row("别名", "FBarCode", "", "别名    "),
             row("单位", "FUnit", "", "^单位  "),      row("大类", "FClass1", "", "大类      "),
             row("小类", "FClass2"),                   row("商品属性", "FGoodsPropertyNo", "N"),
             row("售价", "FSnprc", "N", "售价      "), row("会员价", "FSnprcCard", "N"),
             row("最低售价", "FSnprcLow", "N"),        row("备注", "FGoodsNote")};
    k.source = QStringLiteral(" FROM Goods_Stock WHERE %1 ORDER BY FIncode");
    k.add = k.edit = k.del = k.print = false;
    k.width = 7365, k.height = 5635, k.gridWidth = 8600, k.gridHeight = 4990, k.visibleRows = 16;
    k.searchOnly = true;
    k.filter = goodsSearchFilter;
}

// Common setup of the employee kinds. They all write to MMEmployee with the number as key; the
// tabs differ in their columns and in the source that the caller sets afterwards.
void staff(MasterKind& k, Staff which)
{
    k.employee = true;
    k.right = QStringLiteral("YG"), k.rightName = QStringLiteral("员工维护");
    k.table = QStringLiteral("MMEmployee");
    employeeMap(k, which);
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.visibleRows = 0;  // the employee list's tabs show as many rows as the window holds
}

// Shows all jobs together for viewing. The switches are set after staff() so that they have the
// last word, and the references are cleared because a list without deletion has no use for them.
void buildEmployees(MasterKind& k, const KindContext&)
{
    staff(k, Staff::All);
    k.title = QStringLiteral("员工");
    k.source = QStringLiteral(" FROM MMEmployee");
    k.add = k.del = false, k.viewOnly = true;
    k.reportId = 307;
    k.references.clear();
}

// One job's tab: its rows are those of the job's view, and a row added there gets the job.
void jobTab(MasterKind& k, Staff which, const char* job, int reportId)
{
    // Reads k.word further down, so the word must be in place before the builder is called: for
    // GY_JS the source becomes FROM GY_JS. Rows are listed from that view but saved to MMEmployee,
    // the table set by staff().
    staff(k, which);
    k.job = QString::fromUtf8(job);
    k.title = k.job;
    k.source = QStringLiteral(" FROM ") + k.word;
    k.reportId = reportId;
}

void buildOperators(MasterKind& k, const KindContext&) { jobTab(k, Staff::Operators, "系统操作员", 318); }
void buildTechnicians(MasterKind& k, const KindContext&) { jobTab(k, Staff::Technicians, "技师", 331); }
void buildWaiters(MasterKind& k, const KindContext&) { jobTab(k, Staff::Waiters, "服务生", 332); }
void buildSales(MasterKind& k, const KindContext&) { jobTab(k, Staff::Sales, "营业员", 333); }

// ---- The kinds of the goods list -------------------------------------------------------------------

FieldMapRow g(const char* caption, const char* column, const char* role = "", const char* format = "")
{
    // Like row(), except that the select expression follows from the role: a column with role L,
    // such as FMYZFlag, is shown as Yes or empty without the caller having to write it out.
    const QString col = QString::fromUtf8(column);
    const QString r = QString::fromUtf8(role);
    return {QString::fromUtf8(caption), col, r, QString::fromUtf8(format),
            r == u"L" ? QStringLiteral("CASE WHEN %1 THEN 'Yes' ELSE '' END").arg(col) : QString()};
}

// Returns an empty format to hide a cost column. The column stays in the map either way, so the
// positions of those after it do not depend on the mode.
QString cost(bool shown, const char* format) { return shown ? QString::fromUtf8(format) : QString(); }

// All goods of both properties in one list, without adding or editing. The goods property is shown
// by its text, FGoodsProperty, where the lists of a single property hold the number,
// FGoodsPropertyNo.
void buildAllGoods(GoodsKind& k, bool updateMode)
{
    k.reportId = 315, k.add = false, k.edit = false, k.goodsDialog = true;
    k.dialogTop = 1350, k.dialogLeft = 2720;
    k.map = {g("标志", "FFlag", "", "标志"),          g("编号", "FIncode", "", "<编号    "),
             g("品名", "FName", "", "商品名称           "), g("单位", "FUnit", "", "^单位  "),
             g("大类", "FClass1"),                    g("小类", "FClass2"),
             g("商品属性", "FGoodsProperty", "", "商品属性    "), g("成本价", "FAvgInprc", "N"),
             g("售价", "FSnprc", "N", "售价     "),      g("会员价", "FSnprcCard", "N", "会员价   "),
             g("最低售价", "FSnprcLow", "N", "最低售价 "), g("消费对象", "FSalesScope"),
             g("基本品项", "FBaseItemFlag", "L"),      g("别名", "FBarCode", "", "别名    "),
             g("房间编号", "FHouseNo"),                g("技师提成", "FJSMoney", "", "技师提成"),
             g("服务生提成", "FFWSMoney", "", "服务生提成"), g("备注", "FGoodsNote", "", "备注    "),
             g("免浴资", "FMYZFlag", "L"),             g("时价", "FEditSnprcFlag", "L", "时价")};
    // Position 7 is FAvgInprc. A column inserted before it would move the cost away from this
    // index, and the wrong column would be shown or hidden.
    k.map[7].format = cost(updateMode, "成本价   ");
}

// Reads the same view as the stock goods list but as a query: all commands are off and the
// warehouse panel is on. The mode parameter has no name because the cost columns here do not
// depend on it.
void buildStockQuery(GoodsKind& k, bool)
{
    k.title = QStringLiteral("库存"), k.caption = QStringLiteral("库存查询"), k.source = QStringLiteral("MMGOODS");
    k.reportId = 311, k.add = k.edit = k.del = false, k.warehousePanel = true, k.goodsDialog = true;
    k.dialogTop = 1350, k.dialogLeft = 2720;
    k.map = {g("标志", "FFlag", "", "标志"),           g("编号", "FIncode", "", "<编号    "),
             g("名称-规格", "FName", "", "名称-规格                "), g("单位", "FUnit", "", "^单位  "),
             g("库存数量", "FQty", "", "库存数量    "),  g("库存金额", "FIamt", "", "库存金额    "),
             g("加权平均价", "FAvgInprc", "", "加权平均价  "), g("期初库存数量", "FQty0", "", "期初库存数量"),
             g("期初库存金额", "FIamt0", "", "期初库存金额"), g("别名", "FBarCode", "", "别名    "),
             g("备注", "FGoodsNote", "", "备注        ")};
}

// The widest goods map. The stock columns FQty, FIamt, FAvgInprc, FQty0 and FIamt0 have no format
// and so stay out of view here; buildStockQuery is the list that shows them.
void buildStockGoods(GoodsKind& k, bool updateMode)
{
    k.reportId = 300, k.goodsDialog = true, k.dialogTop = 750, k.dialogLeft = 2400;
    k.map = {g("标志", "FFlag", "", "标志"),             g("编号", "FIncode", "", "<编号    "),
             g("名称-规格", "FName", "", "名称-规格              "), g("单位", "FUnit", "", "^单位  "),
             g("大类", "FClass1"),                       g("小类", "FClass2"),
             g("进价", "FInprc", "N"),                   g("售价", "FSnprc", "N", "售价    "),
             g("会员价", "FSnprcCard", "N", "会员价  "), g("最低售价", "FSnprcLow", "N", "最低售价"),
             g("使用期限", "FUseDate", "N"),             g("供应商码", "FCustNo"),
             g("产地", "FAddress"),                      g("含税进价", "FInprcTax", "N"),
             g("税率", "FTaxRate", "N"),                 g("库存数量", "FQty", "N"),
             g("库存金额", "FIamt", "N"),                g("加权平均价", "FAvgInprc", "N"),
             g("期初库存数量", "FQty0", "N"),            g("期初库存金额", "FIamt0", "N"),
             g("别名", "FBarCode", "", "别名    "),       g("商品属性", "FGoodsPropertyNo", "N"),
             g("消费对象", "FSalesScope"),               g("基本品项", "FBaseItemFlag", "L"),
             g("房间编号", "FHouseNo"),                  g("技师提成", "FJSMoney", "N", "技师提成"),
             g("服务生提成", "FFWSMoney", "N", "服务生提成"), g("备注", "FGoodsNote", "", "备注          "),
             g("免浴资", "FMYZFlag", "L"),               g("时价", "FEditSnprcFlag", "L", "时价")};
    // Position 6 is FInprc, the purchase price; in the other goods maps the cost that depends on
    // the mode is at position 7.
    k.map[6].format = cost(updateMode, "进价    ");
}

// Leaves goodsDialog off, so these items are edited in the record dialog. That is why the rows
// MMSERVICES and MMGOODSITEM have record set and carry a caption for it, while MMGOODS does not.
void buildServiceItems(GoodsKind& k, bool updateMode)
{
    k.reportId = 309, k.dialogTop = 1350, k.dialogLeft = 2700;
    k.map = {g("标志", "FFlag", "", "标志"),            g("编号", "FIncode", "", "<编号    "),
             g("品项名称", "FName", "", "品项名称           "), g("单位", "FUnit", "", "^单位  "),
             g("大类", "FClass1"),                      g("小类", "FClass2"),
             g("商品属性", "FGoodsPropertyNo", "N"),    g("综合成本价", "FAvgInprc", "N"),
             g("售价", "FSnprc", "N", "售价      "),     g("会员价", "FSnprcCard", "N", "会员价    "),
             g("最低售价", "FSnprcLow", "N", "最低售价  "), g("消费对象", "FSalesScope"),
             g("基本品项", "FBaseItemFlag", "L"),        g("别名", "FBarCode", "", "别名    "),
             g("技师提成", "FJSMoney", "N", "技师提成"), g("服务生提成", "FFWSMoney", "N", "服务生提成"),
             g("备注", "FGoodsNote", "", "备注        "), g("免浴资", "FMYZFlag", "L"),
             g("时价", "FEditSnprcFlag", "L", "时价")};
    k.map[7].format = cost(updateMode, "综合成本价");
}

// The goods items: the service items' columns under their own title.
void buildGoodsItems(GoodsKind& k, bool updateMode)
{
    // Must come first: the title and caption set below belong to this kind alone, and the rest is
    // taken over from the service items as it is.
    buildServiceItems(k, updateMode);
    k.title = QStringLiteral("商品项目");
    k.caption = k.title + QStringLiteral(" - 基础资料");
}

// ---- The catalogue ---------------------------------------------------------------------------------

QString S(const char* text) { return QString::fromUtf8(text); }

constexpr auto Master = ListWindowKind::Master;
constexpr auto Goods = ListWindowKind::Goods;

// The goods catalogue's tabs: all goods, then the stock goods and the service items under their
// goods properties' names.
QVector<KindTab> goodsCatalogueTabs()
{
    // The first tab has a caption of its own. The other two leave it empty and give a property
    // number, 1 or 2, from whose name the caption comes.
    return {{S("全部商品资料"), S("GOODS_STOCK")}, {{}, S("MMGOODS"), S("1")}, {{}, S("MMSERVICES"), S("2")}};
}

// A kind the record dialog edits and no list window shows.
KindRow recordOnly(const char* word, const char* caption)
{
    // Sets just the word, the record flag and the caption. With no builder and no commands, such a
    // kind can be found by its word and listed by RecordKindWords.
    KindRow r;
    r.word = S(word);
    r.record = true;
    r.recordCaption = S(caption);
    return r;
}

// Puts together the whole catalogue: first the kinds with a window, then those known to the record
// dialog alone. Each word should occur once, since FindKindRow can return a single row per word.
QVector<KindRow> buildRows()
{
    const QString employeeCounts = S("SELECT 工作, COUNT(FNo) AS 数量 FROM MMEmployee GROUP BY 工作");
    const QVector<KindTab> employeeTabs = {{S("全部雇员资料"), S("MMEMPLOYEE")}, {S("系统操作员"), S("GY_SYSTEM")},
                                           {S(" 技  师 "), S("GY_JS")},       {S(" 服 务 生 "), S("GY_FWS")},
                                           {S("营 业 员"), S("GY_YYY")}};
    // Shared by several rows, so that the same goods rights apply to GOODS and GET_GOODS and the
    // same stock right to STOCK and GET_QTYLOW.
    const QStringList goodsRights = {S("SP"), S("SP-查看")}, stockRights = {S("KCCX")};
    // Designated initializers have to follow the order in which KindRow declares its fields, so a
    // field added to a row must go in its proper place. Fields not named keep their defaults.
    QVector<KindRow> rows = {
        // The master-data list's kinds.
        {.word = S("MMCLASS1"), .window = Master, .commands = {{S("大类设置")}}, .master = buildGoodsClasses,
         .record = true, .recordCaption = S("大类设置")},
        {.word = S("MMCLASS2"), .window = Master, .commands = {{S("小类设置")}}, .master = buildGoodsSubclasses,
         .record = true, .recordCaption = S("小类设置")},
        {.word = S("MMSTORAGE"), .window = Master, .commands = {{S("仓\u3000库")}}, .master = buildStorages,
         .record = true, .recordCaption = S("仓库设置")},
        {.word = S("POS"), .window = Master, .commands = {{S("工作端")}}, .master = buildWorkstations,
         .record = true, .recordCaption = S("工作端设置")},
        {.word = S("MMDEPT"), .window = Master, .commands = {{S("部\u3000门")}}, .master = buildDepartments,
         .record = true, .recordCaption = S("部门资料设置")},
        {.word = S("EMPLOYEE"), .window = Master, .commands = {{S("员\u3000工")}}, .rights = {S("YG")},
         .rightName = S("员工维护"), .tabs = employeeTabs, .access = S("更新"), .width = 10565, .height = 6235,
         .visibleRows = 16, .countQuery = employeeCounts, .title = S("员工")},
        {.word = S("MMEMPLOYEE"), .window = Master, .master = buildEmployees, .record = true, .recordCaption = S("员工资料")},
        {.word = S("GY_SYSTEM"), .window = Master, .width = 7565, .height = 5235, .visibleRows = 13, .master = buildOperators,
         .record = true, .recordCaption = S("系统操作员设置")},
        {.word = S("GY_JS"), .window = Master, .access = S("浏览"), .width = 8565, .height = 6235, .visibleRows = 16,
         .master = buildTechnicians, .record = true, .recordCaption = S("技师设置")},
        {.word = S("GY_FWS"), .window = Master, .access = S("浏览"), .width = 8565, .height = 6235, .visibleRows = 16,
         .master = buildWaiters, .record = true, .recordCaption = S("服务生设置")},
        {.word = S("GY_YYY"), .window = Master, .master = buildSales, .record = true, .recordCaption = S("营业员设置")},
        {.word = S("MMINGATHERTYPE"), .window = Master, .commands = {{S("收入类型设置")}}, .master = buildIncomeTypes,
         .record = true, .recordCaption = S("收入类型设置")},
        {.word = S("MMPAYOUTTYPE"), .window = Master, .commands = {{S("支出类型设置")}}, .master = buildPayoutTypes,
         .record = true, .recordCaption = S("支出类型设置")},
        // Manufacturers have no table: the menu's word is refused ("指定数据表不存在！").
        {.word = S("MMFACTORY"), .window = Master, .commands = {{S("生产厂商")}}, .refused = true},
        {.word = S("MMDESKPROPERTY"), .window = Master, .commands = {{S("手牌类型设置")}}, .master = buildDeskProperties,
         .record = true, .recordCaption = S("属性设置"), .captionWord = CaptionWord::Desk},
        {.word = S("MMCUST"), .window = Master, .commands = {{S("供应商")}}, .master = buildSuppliers,
         .record = true, .recordCaption = S("供应商资料设置")},
        {.word = S("MMCLIENT"), .window = Master, .commands = {{S("客\u3000户")}}, .master = buildClients,
         .record = true, .recordCaption = S("客户资料设置")},
        {.word = S("MMCARDTYPE"), .window = Master, .commands = {{S("卡片类型设置")}}, .master = buildCardTypes,
         .record = true, .recordCaption = S("卡片类型")},
        {.word = S("MMVIP"), .window = Master, .commands = {{S("会员资料_"), S("浏览")}}, .master = buildMembers,
         .record = true, .recordCaption = S("会员管理")},
        {.word = S("生日提醒查询"), .window = Master, .commands = {{S("生日提醒查询"), S("浏览")}}, .master = buildBirthdays},
        {.word = S("CARD"), .window = Master, .master = buildCards},
        {.word = S("GATHERINGGROUP"), .window = Master, .master = buildReceivables},
        {.word = S("PAYMENTGROUP"), .window = Master, .master = buildPayables},
        {.word = S("CARDCNT"), .window = Master, .master = buildCountCards},
        // The goods list's kinds.
        {.word = S("GOODS"), .window = Goods, .commands = {{S("商\u3000\u3000品")}}, .rights = goodsRights,
         .rightName = S("商品编码查询"), .tabs = goodsCatalogueTabs()},
        {.word = S("GET_GOODS"), .window = Goods, .rights = goodsRights, .rightName = S("商品编码查询"),
         .tabs = goodsCatalogueTabs(), .master = buildGoodsPicker},
        {.word = S("GOODS_STOCK"), .window = Goods, .goods = buildAllGoods},
        {.word = S("STOCK"), .window = Goods, .commands = {{S("库存查询")}}, .rights = stockRights,
         .rightName = S("商品库存查询"), .tabs = {{S("库存商品查询"), S("STOCK")}}, .access = S("浏览"), .goods = buildStockQuery},
        // The stock alert has no list of its own yet: its tab is refused ("未指定选项").
        {.word = S("GET_QTYLOW"), .window = Goods, .commands = {{S("警戒库存查询"), S("获取编码")}}, .rights = stockRights,
         .rightName = S("商品库存查询"), .tabs = {{S("警戒库存查询"), S("GET_QTYLOW")}}, .access = S("浏览"), .refused = true},
        {.word = S("MMGOODS"), .window = Goods, .tabs = {{S("库存商品资料"), S("MMGOODS")}}, .goods = buildStockGoods},
        {.word = S("MMSERVICES"), .window = Goods, .commands = {{S("服务项目")}},
         .tabs = {{S("服务项目"), S("MMSERVICES"), {}, true}}, .goods = buildServiceItems, .record = true,
         .recordCaption = S("设置"), .captionWord = CaptionWord::ServiceItems},
        {.word = S("MMGOODSITEM"), .window = Goods, .commands = {{S("商品项目")}}, .tabs = {{S("商品项目资料"), S("MMGOODSITEM")}},
         .goods = buildGoodsItems, .record = true, .recordCaption = S("商品项目设置")},
    };
    // The kinds that other forms edit in the record dialog.
    rows << recordOnly("MMBILLGROUP", "单据字设置") << recordOnly("MMCARD_EDIT", "卡片资料") << recordOnly("修改卡状态", "卡片状态")
         << recordOnly("MMTP", "套卖设置") << recordOnly("MMTPDETAIL", "套卖明细设置") << recordOnly("报表定义-设置", "报表定义-设置")
         << recordOnly("品项折扣详细设置", "品项折扣详细设置")
         << recordOnly("品项折扣详细设置-批量修改状态", "品项折扣详细设置")
         << recordOnly("品项折扣详细设置-批量修改最低折扣率", "品项折扣详细设置")
         << recordOnly("品项折扣详细设置-批量修改折扣公式", "品项折扣详细设置")
         << recordOnly("消费储值比例设置", "消费储值比例设置") << recordOnly("消费储值比例设置-批量修改比例", "消费储值比例设置");
    return rows;
}

} // namespace

// The rows are built on the first call and kept until the program ends. The vector is const, so
// its elements do not move, and FindKindRow can hand out pointers to them.
const QVector<KindRow>& KindRows()
{
    static const QVector<KindRow> rows = buildRows();
    return rows;
}

// Looks the word up by exact match, including letter case, and returns nullptr when there is no
// such kind, so the caller must test the result. The pointer refers to a row of the shared
// catalogue and must not be deleted.
const KindRow* FindKindRow(const QString& word)
{
    // The index is built once, on first use, from the finished rows. If a word occurred twice,
    // insert() would keep the later row, while a walk over KindRows would still see both.
    static const QHash<QString, const KindRow*> index = [] {
        QHash<QString, const KindRow*> out;
        for (const KindRow& r : KindRows()) out.insert(r.word, &r);
        return out;
    }();
    return index.value(word, nullptr);
}

// Joins the caption when it is asked for and not when the rows are built, because the desk and
// service item words are held in the globals. For MMDESKPROPERTY the result is the desk word
// followed by 属性设置; a row without a caption word returns its text unchanged.
QString RecordCaption(const KindRow& row)
{
    switch (row.captionWord) {
    case CaptionWord::Desk:
        return G().DeskWord + row.recordCaption;
    case CaptionWord::ServiceItems:
        return G().ServiceItemsWord + row.recordCaption;
    case CaptionWord::None:
        break;
    }
    return row.recordCaption;
}

// Gives the words in catalogue order, so kinds that also have a list window come before those that
// exist for the record dialog alone.
QStringList RecordKindWords()
{
    QStringList out;
    for (const KindRow& r : KindRows())
        if (r.record) out << r.word;
    return out;
}

} // namespace salon
