#include "mdtables.h"

#include "isodate.h"
#include "textchecks.h"

#include <QDate>
#include <algorithm>
#include <QRegularExpression>

namespace salon {

namespace {

const QString kSaveFailedAdd = QStringLiteral("添加%1信息字段失败！");
const QString kSaveFailedEdit = QStringLiteral("更新%1信息字段失败！");

FieldMapRow row(const char* caption, const char* column, const char* role = "", const char* format = "",
                const QString& selectExpr = {})
{
    return {QString::fromUtf8(caption), QString::fromUtf8(column), QString::fromUtf8(role), QString::fromUtf8(format),
            selectExpr};
}

// The segments of a whole format string, one per column (a missing one is empty).
void applyFormat(QVector<FieldMapRow>& map, const QString& format)
{
    const QStringList segments = format.split(QLatin1Char('|'));
    for (int i = 0; i < map.size(); ++i)
        map[i].format = segments.value(i);
}

QString yesExpr(const QString& column)
{
    return QStringLiteral("CASE WHEN %1 THEN 'Yes' ELSE '' END").arg(column);
}

void employeeMap(MasterKind& k)
{
    const QString w = k.word;
    const bool system = w == u"GY_SYSTEM";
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
    m.append(row("工作", "工作", "", w == u"MMEMPLOYEE" ? "工作      " : ""));
    if (system)
        m.append(row("折扣", "折扣", "N", "折扣"));
    m.append(row("状态", "状态", "", "状态  "));
    if (w == u"GY_JS")
        m.append(row("排序", "排序", "N", ">排序"));
    m.append(row("备注", "备注", "", "备注          "));
    if (system)
        m.append(row("登录密码", "登录密码", "", ""));
}

void memberMap(MasterKind& k, bool birthday)
{
    QVector<FieldMapRow>& m = k.map;
    m = {row("标志", "MMClient.FFlag", "NOUPDATE"),    row("会员卡号", "MMCard.FCardNo", "NOUPDATE"),
         row("会员姓名", "FName"),                     row("会员编号  ", "MMClient.FNo", "FNo"),
         row("电话", "FTel"),                          row("手机", "FMt"),
         row("传真", "FFax"),                          row("联系人", "FManager"),
         row("用户类型", "FType"),                     row("性别", "FSex"),
         row("出生日期", "FBirthday", "D"),            row("会员等级", "FLevelName", "NOUPDATE"),
         row("开户日期", "FOpenDate", "D"),            row("地址", "FAddress"),
         row("概况", "FMember"),                       row("消费次数", "MMCard.FTotalCount", "NOUPDATE"),
         row("消费金额", "MMCard.FTotalConsume", "NOUPDATE"), row("备注", "MMClient.FNote", "FNote"),
         row("会员等级编号 ", "MMClient.FLevel", "FLevel")};
    applyFormat(m, birthday
                       ? QStringLiteral("标志|<会员卡号  |<会员名称   ||<电话        |<手机        ||||^性别|>出生日期  |"
                                        "会员等级|开户日期  |地址         |概况          |>消费次数  |>消费金额  |<备注        ")
                       : QStringLiteral("标志|<会员卡号  |<会员名称           |<会员编号|<电话        |<手机        |"
                                        "<传真        |<联系人   |<用户类型|^性别|>出生日期  |会员等级|开户日期  |"
                                        "地址         |概况          |>消费次数  |>消费金额  |<备注        "));
}

// Day of the year of a date text column, counted in its own year; NULL when it is no date.
// The birthdays ("mm-dd") of `days` days from `today` on, counted in the current year and over its
// end into the next. A 29 February birthday falls on 1 March in a year without that day.
QStringList comingBirthdays(const QDate& today, int days)
{
    QStringList out;
    const int n = qBound(0, days, 366);
    for (int i = 0; i <= n; ++i) {
        const QDate d = today.addDays(i);
        const QString md = d.toString(QStringLiteral("MM-dd"));
        if (!out.contains(md)) out << md;
        if (md == u"03-01" && !QDate::isLeapYear(d.year()) && !out.contains(QStringLiteral("02-29")))
            out << QStringLiteral("02-29");
    }
    return out;
}

// A failed save: only a real unique violation reads as a duplicate.
SaveResult saveFailure(const MasterKind& k, const DbError& e, const QString& stepText)
{
    if (!e.isUniqueViolation())
        return {SaveOutcome::Failed, stepText + QStringLiteral("\r\n") + e.description()};
    const QString duplicate = k.employee ? QStringLiteral("编码或姓名已经存在!") : QStringLiteral("编码已经存在!");
    return {SaveOutcome::Duplicate, duplicate + QStringLiteral("\r\n") + stepText + QStringLiteral("\r\n") + e.description()};
}

// The columns and bound values a record writes, rows `from` to the last; std::nullopt on a bad date.
struct Written {
    QStringList columns;
    QVariantList values;
};
std::optional<Written> writtenValues(const MasterKind& k, QStringList& cells, int from)
{
    Written w;
    for (int i = from; i < k.map.size(); ++i) {
        const QString column = WrittenColumn(k.map[i]);
        if (column.isEmpty())
            continue;
        const QString role = k.map[i].role;
        if (role == u"D") {
            const std::optional<QString> date = DateFieldValue(cells.value(i));
            if (!date)
                return std::nullopt;
            cells[i] = *date;
        }
        std::optional<QVariant> v = FieldBindValue(role, cells.value(i));
        if (!v)
            return std::nullopt;
        w.columns.append(column);
        w.values.append(*v);
    }
    for (const auto& [column, source] : k.mirrors) {
        const qsizetype i = w.columns.indexOf(source);
        if (i < 0)
            continue;
        w.columns.append(column);
        w.values.append(w.values[i]);
    }
    return w;
}

} // namespace

std::optional<SaveResult> UnstorableTextField(Connection& c, const QString& table, const QVector<FieldMapRow>& map,
                                              const QStringList& cells, int from)
{
    QList<TextToStore> texts;
    for (int i = from; i < map.size(); ++i) {
        const QString column = WrittenColumn(map[i]);
        const std::optional<QVariant> v = column.isEmpty() ? std::nullopt : FieldBindValue(map[i].role, cells.value(i));
        if (v && v->metaType().id() == QMetaType::QString) texts.append({column, map[i].caption, v->toString()});
    }
    if (const auto refused = RefuseUnstorableText(c, table, texts)) return SaveResult{SaveOutcome::InvalidText, refused->message};
    return std::nullopt;
}

namespace {

// A key's WHERE text over the kind's written key columns, and its values from `cells`.
QString keyWhere(const MasterKind& k, const QStringList& cells, QVariantList& binds)
{
    QStringList parts;
    for (int col : k.keyColumns) {
        parts.append(WrittenColumn(k.map[col]) + QStringLiteral(" = ?"));
        binds.append(cells.value(col));
    }
    if (!k.job.isEmpty()) {
        parts.append(QStringLiteral("工作 = ?"));
        binds.append(k.job);
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

int columnOf(const MasterKind& k, const QString& column)
{
    for (int i = 1; i < k.map.size(); ++i)
        if (k.map[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// References other parts of the system keep to a record of the kind, checked where their tables
// exist: (table, column, grid column of the key, extra condition).
struct Reference {
    const char* table;
    const char* column;
    int keyColumn;
    const char* condition;
};
QVector<Reference> referencesOf(const QString& word)
{
    if (word == u"MMSTORAGE")
        return {{"MMPos", "FStorageNo", 1, ""}, {"ICStorage", "FStorageNo", 1, ""}};
    if (word == u"POS")
        return {{"IC班次", "FPosNo", 1, ""}, {"MMPos", "FPosNo", 1, "班次ID <> ''"}};
    if (word.startsWith(u"GY_"))
        return {{"IC班次", "FEmpNo", 1, ""}};
    if (word == u"MMCARDTYPE")
        return {{"MMCard", "FCardTypeNo", 1, ""}};
    if (word == u"MMCLIENT")
        return {{"MMCard", "FClientNo", 1, ""}};
    if (word == u"MMVIP")
        return {{"MMCard", "FClientNo", 3, ""}};
    if (word == u"MMCUST")
        return {{"ICGoods_Stock", "FCustNo", 1, ""}};
    if (word == u"MMDESKPROPERTY")
        return {{"MMDesk", "属性", 2, ""}};
    return {};
}

bool referenced(Connection& c, const MasterKind& k, const QStringList& cells)
{
    // The stored mark, as a saved bill left it (the grid may show it stale).
    if (!k.table.isEmpty() && !k.keyColumns.isEmpty()) {
        QVariantList binds;
        const QString where = keyWhere(k, cells, binds);
        const QString stored = c.scalar(QStringLiteral("SELECT FFlag FROM ") + k.table + where, binds).toString();
        if (stored == u"Y")
            return true;
    }
    for (const Reference& r : referencesOf(k.word))
        if (HasReferencingRow(c, QString::fromUtf8(r.table), QString::fromUtf8(r.column), cells.value(r.keyColumn),
                              QString::fromUtf8(r.condition)))
            return true;
    return false;
}

QString deskInUseText(const MasterKind& k) { return QStringLiteral("选择的") + k.title + QStringLiteral("正在被使用，不能改名！"); }

} // namespace

QString WrittenColumn(const FieldMapRow& row)
{
    if (row.role == u"NOUPDATE")
        return {};
    if (row.role.isEmpty() || row.role == u"N" || row.role == u"D" || row.role == u"L")
        return row.column;
    return row.role;
}

QString SelectItem(const FieldMapRow& row) { return row.selectExpr.isEmpty() ? row.column : row.selectExpr; }

QString SelectListOf(const QVector<FieldMapRow>& map)
{
    QStringList items;
    for (const FieldMapRow& r : map)
        items.append(SelectItem(r));
    return items.join(QLatin1Char(','));
}

QString JoinedFormat(const QVector<FieldMapRow>& map)
{
    QStringList segments;
    for (const FieldMapRow& r : map)
        segments.append(r.format);
    return segments.join(QLatin1Char('|'));
}

namespace {

void buildGoodsClasses(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("商品大类"), k.right = QStringLiteral("DL"), k.rightName = QStringLiteral("商品大类维护");
    k.table = QStringLiteral("MMClass1");
    k.map = {row("标志", "FFlag"), row("编码", "FClass1No"), row("名称", "FClass1")};
    k.format = QStringLiteral("标志|^编码  |<名称                            ");
    k.source = QStringLiteral(" FROM MMClass1 ORDER BY FClass1No");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {2};
    k.reportId = 305, k.width = 5980, k.height = 4440, k.gridHeight = 3165, k.visibleRows = 12;
}

void buildGoodsSubclasses(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("商品小类"), k.right = QStringLiteral("XL"), k.rightName = QStringLiteral("商品小类维护");
    k.table = QStringLiteral("MMClass2");
    k.map = {row("标志", "FFlag"), row("编码", "FClass2No"), row("名称", "FClass2"), row("所属大类", "FClass1")};
    k.format = QStringLiteral("标志|^编码  |<名称                     |<所属大类                 ");
    k.source = QStringLiteral(" FROM MMClass2 ORDER BY FClass2No");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {2, 3};
    k.reportId = 306, k.width = 7780, k.height = 5370, k.gridHeight = 3415, k.visibleRows = 16;
}

void buildStoragesAndDepartments(MasterKind& k, const KindContext& ctx)
{
    const QString& w = k.word;
    auto simpleFrom = [&] { k.source = QStringLiteral(" FROM ") + k.table; };
    const bool storage = w == u"MMSTORAGE";
    k.title = storage ? QStringLiteral("仓库") : QStringLiteral("部门");
    k.right = storage ? QStringLiteral("CK") : QStringLiteral("BM");
    k.rightName = k.title + QStringLiteral("维护");
    k.table = storage ? QStringLiteral("MMStorage") : QStringLiteral("MMDept");
    k.map = {row("标志", "FFlag"), row("编号", storage ? "FStorageNo" : "FNo"), row("名称", "FName")};
    k.format = QStringLiteral("标志|<编号    |<名称                        |");
    simpleFrom();
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = storage ? 304 : 303, k.width = 5810;
}

void buildWorkstations(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("工作端"), k.right = QStringLiteral("SKJ"), k.rightName = QStringLiteral("工作端维护");
    k.table = QStringLiteral("MMPos");
    k.map = {row("标志", "FFlag"), row("编号", "FPosNo"), row("名称", "FName"),
             row("所属仓", "FStorageName", "NOUPDATE"), row("仓编号", "FStorageNo")};
    k.format = QStringLiteral("标志|<编号    ||<所属仓                      |");
    k.source = QStringLiteral(" FROM POS");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 336, k.width = 5810;
}

void buildIncomeAndPayoutTypes(MasterKind& k, const KindContext& ctx)
{
    const QString& w = k.word;
    auto simpleFrom = [&] { k.source = QStringLiteral(" FROM ") + k.table; };
    const bool income = w == u"MMINGATHERTYPE";
    k.title = income ? QStringLiteral("收入类型") : QStringLiteral("支出类型");
    k.table = income ? QStringLiteral("MMIngatherType") : QStringLiteral("MMPayoutType");
    k.map = {row("标志", "FFlag"), row("名称", "FName")};
    k.format = QStringLiteral("标志|<名称                                ");
    simpleFrom();
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.width = 5810;
}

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
}

void buildSuppliers(MasterKind& k, const KindContext& ctx)
{
    auto simpleFrom = [&] { k.source = QStringLiteral(" FROM ") + k.table; };
    k.title = QStringLiteral("供应商"), k.right = QStringLiteral("GYS"), k.rightName = QStringLiteral("供应商维护");
    k.table = QStringLiteral("MMCust");
    k.map = {row("标志", "FFlag"), row("编号", "FNo"),         row("名称", "FName"),     row("电话", "FTel"),
             row("手机", "FMt"),   row("传真", "FFax"),        row("联系人", "FManager"), row("银行帐号", "FAccounts"),
             row("税号", "FTaxNo"), row("地址", "FAddress"),    row("备注", "FNote")};
    k.format = QStringLiteral("标志|<编号  |<名称               |<电话        |<手机        |<传真        |<联系人   |"
                              "<银行帐号      |<税号           |<地址          |<备注        ");
    simpleFrom();
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 301, k.width = 10565, k.height = 6235, k.gridWidth = 8600, k.gridHeight = 4990, k.visibleRows = 16;
    k.dialogTop = 1000, k.dialogLeft = 800;
}

void buildClients(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("客户"), k.right = QStringLiteral("KH"), k.rightName = QStringLiteral("客户资料维护");
    k.table = QStringLiteral("MMClient");
    k.map = {row("标志", "MMClient.FFlag", "NOUPDATE", "标志"), row("编号", "MMClient.FNo", "FNo", "编号    "),
             row("名称", "FName", "", "名称               "),    row("电话", "FTel", "", "电话        "),
             row("手机", "FMt", "", "手机        "),            row("传真", "FFax", "", "传真        "),
             row("联系人", "FManager", "", "联系人   "),        row("用户类型", "FType", "", "用户类型"),
             row("性别", "FSex", "", "^性别"),                  row("出生日期", "FBirthday", "D", "出生日期  "),
             row("用户级别", "FLevelName", "NOUPDATE", "用户级别"), row("开户日期", "FOpenDate", "D", "开户日期  "),
             row("地址", "FAddress", "", "地址         "),       row("概况", "FMember", "", "概况          "),
             row("消费次数", "MMClient.FTotalCount", "NOUPDATE", ">消费次数  "),
             row("消费金额", "MMClient.FTotalConsume", "NOUPDATE", ">消费金额  "),
             row("备注", "MMClient.FNote", "FNote", "备注        "), row("用户级别编号", "MMClient.FLevel", "FLevel", "")};
    k.source = QStringLiteral(" FROM MMClient LEFT JOIN MMVipLevel ON MMClient.FLevel = MMVipLevel.FLevel ORDER BY MMClient.FNo");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 302, k.width = 11880, k.height = 7600, k.gridWidth = 8600, k.gridHeight = 4990, k.visibleRows = 16;
    k.dialogTop = 600, k.dialogLeft = 800;
}

void buildMembers(MasterKind& k, const KindContext& ctx)
{
    const QString& w = k.word;
    const bool birthday = w != u"MMVIP";
    k.title = birthday ? QStringLiteral("会员生日提醒") : QStringLiteral("会员");
    if (!birthday)
        k.right = QStringLiteral("HYZL"), k.rightName = QStringLiteral("会员资料维护");
    k.table = QStringLiteral("MMClient");
    memberMap(k, birthday);
    const QString from = QStringLiteral(" FROM (MMClient LEFT JOIN MMCard ON MMClient.FNo = MMCard.FClientNo) "
                                        "LEFT JOIN MMVipLevel ON MMClient.FLevel = MMVipLevel.FLevel");
    k.source = birthday ? from + QStringLiteral(" WHERE %1 ORDER BY MMCard.FCardNo") : from + QStringLiteral(" ORDER BY MMCard.FCardNo");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {3};
    k.width = 10565, k.height = 6235, k.gridWidth = 8600, k.gridHeight = 4990, k.visibleRows = 16;
    k.dialogTop = 600, k.dialogLeft = 800;
    if (birthday)
        k.add = false, k.del = false, k.viewOnly = true;
}

void buildCardTypes(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("卡片类型"), k.right = QStringLiteral("KLXSZ"), k.rightName = QStringLiteral("卡类型设置维护");
    k.table = QStringLiteral("MMCardType");
    k.map = {row("标志", "FFlag"),       row("类型编码", "FCardTypeNo"), row("类型名称", "FCardType"),
             row("售价", "FSnprc", "N"), row("面额", "FInitMoney", "N")};
    for (const char* flag : {"储值:FAddFlag", "积分:FSumMarkFlag", "折扣:FRebateFlag", "计次:FCountFlag",
                             "消费储值:FConsumeAddFlag"}) {
        const QStringList parts = QString::fromUtf8(flag).split(QLatin1Char(':'));
        k.map.append({parts[0], parts[1], QStringLiteral("L"), {}, yesExpr(parts[1])});
    }
    // A card of a stored-value type may pay with its value: 储值 stands for debiting (减值) too, as
    // on the card sale and the member editor, which have no box of their own for it.
    k.mirrors = {{QStringLiteral("FDecFlag"), QStringLiteral("FAddFlag")}};
    k.format = QStringLiteral("标志|^类型编号|<类型名称       |>售价       |>面值       |^储值 |^积分 |^折扣 |^计次|^消费储值");
    k.source = QStringLiteral(" FROM MMCardType ORDER BY FCardTypeNo");
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
    k.reportId = 328, k.width = 9800, k.height = 5270, k.gridWidth = 8100, k.gridHeight = 3130, k.visibleRows = 10;
}

void buildCards(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("会员卡");
    k.map = {row("标志", "FFlag"),         row("会员卡号", "FCardNo"),      row("会员名称", "FClientName"),
             row("客户编号", "FClientNo"), row("金额", "FMoney"),           row("积分", "FSumMark"),
             row("电话", "FTel"),          row("手机", "FMt"),              row("性别", "FSex"),
             row("出生日期", "FBirthday"), row("地址", "FAddress"),         row("概况", "FMember"),
             row("消费次数", "FTotalCount"), row("消费金额", "FTotalConsume"), row("备注", "FNote")};
    k.format = QStringLiteral("标志|<会员卡号  |<客户名称  |<客户编号|>卡金额    |^积分值    |<电话        |<手机        |"
                              "^性别|^出生日期  |地址         |概况      |>消费总次数|>消费总金额|<备注        ");
    k.source = QStringLiteral(" FROM Card WHERE TRIM(FClientNo) <> ''");
    k.add = k.edit = k.del = k.print = false;
    k.width = 8565, k.height = 5235, k.gridWidth = 6600, k.gridHeight = 3990, k.visibleRows = 13;
    k.dialogTop = 600, k.dialogLeft = 800;
}

void buildReceiptGroups(MasterKind& k, const KindContext& ctx)
{
    const QString& w = k.word;
    const bool gathering = w == u"GATHERINGGROUP";
    k.title = gathering ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款");
    if (gathering) {
        k.map = {row("客户编号", "FClientNo"), row("客户编号", "FClientNo"), row("客户名称", "FClientName"), row("金额", "FAmount")};
        k.format = QStringLiteral("标志|<客户编号  |<客户名称                 |>金额         ");
        k.source = QStringLiteral(" FROM GatheringGroup");
    } else {
        k.map = {row("供应商编号", "FCustNo"), row("供应商编号", "FCustNo"), row("供应商名称", "FCustName"), row("金额", "FAmount")};
        k.format = QStringLiteral("标志|<供应商编号|<供应商名称               |>金额         ");
        k.source = QStringLiteral(" FROM PaymentGroup");
    }
    k.add = k.edit = k.del = k.print = false;
    k.width = 7000, k.height = 5000, k.gridWidth = 5200, k.gridHeight = 3800, k.visibleRows = 14;
}

void buildCountCards(MasterKind& k, const KindContext& ctx)
{
    k.title = QStringLiteral("计次卡‘") + ctx.pick2 + QStringLiteral("’计次品项明细表");
    k.map = {row("标记", "FFlag"), row("卡号", "FCardNo"), row("商品编码", "FIncode"),
             row("品名", "FName"), row("单位", "FUnit"),   row("计次数量", "FQty")};
    k.format = QStringLiteral("标志||商品编码  |品名                      |^单位|>计次数量  ");
    k.source = QStringLiteral(" FROM CardCnt WHERE FCardNo = ? ORDER BY FCardNo, FIncode");
    k.add = k.edit = k.del = k.print = false;
    k.width = 7250, k.height = 5235, k.gridWidth = 5650, k.gridHeight = 3990, k.visibleRows = 15;
}

void buildGoodsPicker(MasterKind& k, const KindContext& ctx)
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
}

void buildStaff(MasterKind& k, const KindContext& ctx)
{
    const QString& w = k.word;
    k.employee = true;
    k.right = QStringLiteral("YG"), k.rightName = QStringLiteral("员工维护");
    k.table = QStringLiteral("MMEmployee");
    employeeMap(k);
    if (w == u"MMEMPLOYEE") {
        k.title = QStringLiteral("员工");
        k.source = QStringLiteral(" FROM MMEmployee");
        k.add = k.del = false, k.viewOnly = true;
        k.reportId = 307;
    } else {
        const QHash<QString, std::pair<const char*, int>> jobs = {
            {QStringLiteral("GY_SYSTEM"), {"系统操作员", 318}},
            {QStringLiteral("GY_JS"), {"技师", 331}},
            {QStringLiteral("GY_FWS"), {"服务生", 332}},
            {QStringLiteral("GY_YYY"), {"营业员", 333}}};
        k.job = QString::fromUtf8(jobs[w].first);
        k.title = k.job;
        k.source = QStringLiteral(" FROM ") + w;
        k.reportId = jobs[w].second;
    }
    k.keyColumns = k.addDupColumns = k.editDupColumns = {1};
}

// The kinds of the master-data lists: their words, and how each builds its kind.
struct KindBuilder {
    QStringList words;
    void (*build)(MasterKind& k, const KindContext& ctx);
};
const QVector<KindBuilder>& kindBuilders()
{
    static const QVector<KindBuilder> builders = {
        {{QStringLiteral("MMCLASS1")}, buildGoodsClasses},
        {{QStringLiteral("MMCLASS2")}, buildGoodsSubclasses},
        {{QStringLiteral("MMSTORAGE"), QStringLiteral("MMDEPT")}, buildStoragesAndDepartments},
        {{QStringLiteral("POS")}, buildWorkstations},
        {{QStringLiteral("MMINGATHERTYPE"), QStringLiteral("MMPAYOUTTYPE")}, buildIncomeAndPayoutTypes},
        {{QStringLiteral("MMDESKPROPERTY")}, buildDeskProperties},
        {{QStringLiteral("MMCUST")}, buildSuppliers},
        {{QStringLiteral("MMCLIENT")}, buildClients},
        {{QStringLiteral("MMVIP"), QStringLiteral("生日提醒查询")}, buildMembers},
        {{QStringLiteral("MMCARDTYPE")}, buildCardTypes},
        {{QStringLiteral("CARD")}, buildCards},
        {{QStringLiteral("GATHERINGGROUP"), QStringLiteral("PAYMENTGROUP")}, buildReceiptGroups},
        {{QStringLiteral("CARDCNT")}, buildCountCards},
        {{QStringLiteral("GET_GOODS")}, buildGoodsPicker},
        {{QStringLiteral("MMEMPLOYEE"), QStringLiteral("GY_SYSTEM"), QStringLiteral("GY_JS"), QStringLiteral("GY_FWS"), QStringLiteral("GY_YYY")}, buildStaff},
    };
    return builders;
}

} // namespace

std::optional<MasterKind> FindMasterKind(const QString& wordIn, const KindContext& ctx)
{
    MasterKind k;
    k.word = wordIn.toUpper();
    const auto found = std::find_if(kindBuilders().begin(), kindBuilders().end(),
                                    [&](const KindBuilder& b) { return b.words.contains(k.word); });
    if (found == kindBuilders().end())
        return std::nullopt;
    found->build(k, ctx);
    if (k.format.isEmpty())
        k.format = JoinedFormat(k.map);
    else
        applyFormat(k.map, k.format);
    return k;
}

ListQuery MasterListQuery(const MasterKind& k, const KindContext& ctx, Engine engine)
{
    Q_UNUSED(engine);
    ListQuery q;
    QString source = k.source;
    if (k.word == u"CARDCNT") {
        q.binds.append(ctx.pick2);
    } else if (k.word == u"GET_GOODS") {
        const QString pattern = QStringLiteral("%") + ctx.pick1 + QStringLiteral("%");
        source = source.arg(QStringLiteral("FIncode LIKE ? OR FName LIKE ? OR FBarCode LIKE ?"));
        q.binds = {pattern, pattern, pattern};
    } else if (k.word == u"生日提醒查询") {
        const QStringList days = comingBirthdays(QDate::fromString(ctx.today, Qt::ISODate), ctx.birthdayDays);
        QStringList marks;
        for (const QString& day : days) {
            marks << QStringLiteral("?");
            q.binds << day;
        }
        source = source.arg(QStringLiteral("SUBSTR(MMClient.FBirthday, 6, 5) IN (") + marks.join(u',') + u')');
    }
    q.sql = QStringLiteral("SELECT ") + SelectListOf(k.map) + source;
    return q;
}

Decimal NumberFieldValue(const QString& text) { return Decimal::leadingNumber(text.trimmed()); }

std::optional<QString> DateFieldValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d.toString(Qt::ISODate);
}

bool YesNoFieldValue(const QString& text)
{
    const QString t = text.toUpper();
    return t == u"YES" || t == u"TRUE" || t == u"使用" || t == u"是";
}

std::optional<QVariant> FieldBindValue(const QString& role, const QString& text)
{
    if (role == u"N") {
        const Decimal d = NumberFieldValue(text);
        if (d.raw() % Decimal::Scale == 0)
            return QVariant(qlonglong(d.truncated()));
        return QVariant::fromValue(d);
    }
    if (role == u"D") {
        const std::optional<QString> date = DateFieldValue(text);
        if (!date)
            return std::nullopt;
        return date->isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(*date);
    }
    if (role == u"L")
        return QVariant(YesNoFieldValue(text));
    return QVariant(text);
}

namespace {
// Splits a code into its prefix and its trailing run of digits.
std::pair<QString, QString> splitCode(const QString& code)
{
    qsizetype i = code.size();
    while (i > 0 && code[i - 1].isDigit() && code[i - 1].unicode() < 128)
        --i;
    return {code.left(i), code.mid(i)};
}
} // namespace

QString PreviousCode(const QString& code)
{
    const auto [prefix, digits] = splitCode(code);
    if (digits.isEmpty() || digits.count(QLatin1Char('0')) == digits.size())
        return code;
    const qulonglong n = digits.toULongLong() - 1;
    return prefix + QString::number(n).rightJustified(digits.size(), QLatin1Char('0'));
}

QString NextCode(const QString& code)
{
    const auto [prefix, digits] = splitCode(code);
    if (digits.isEmpty() || digits.size() > 18)
        return code;
    const qulonglong n = digits.toULongLong() + 1;
    return prefix + QString::number(n).rightJustified(digits.size(), QLatin1Char('0'));
}

bool HasReferencingRow(Connection& c, const QString& table, const QString& column, const QVariant& value,
                       const QString& extraCondition)
{
    if (!c.tableExists(table))
        return false;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column);
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" AND ") + extraCondition;
    return c.scalar(sql, {value}).toLongLong() > 0;
}

QString ReferencedText(const MasterKind& k) { return QStringLiteral("选择的") + k.title + QStringLiteral("已经被引用，不能删除！"); }

SaveResult AddMasterRecord(Connection& c, const MasterKind& k, QStringList& cells)
{
    if (k.table.isEmpty() || !k.add)
        return {SaveOutcome::Refused, QString()};
    cells[0] = QStringLiteral("N");
    if (!k.job.isEmpty()) {
        const int job = columnOf(k, QStringLiteral("工作"));
        if (job > 0)
            cells[job] = k.job;  // a row added on a job's tab gets that job
    }
    std::optional<Written> w = writtenValues(k, cells, 0);
    if (!w)
        return {SaveOutcome::InvalidDate, QStringLiteral("指定日期无效！")};
    try {
        if (auto refused = UnstorableTextField(c, k.table, k.map, cells, 0)) return *refused;
    } catch (const DbError& e) {
        return saveFailure(k, e, kSaveFailedAdd.arg(k.title));
    }
    QStringList marks;
    for (int i = 0; i < w->columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString stepText = kSaveFailedAdd.arg(k.title);
    try {
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(k.table, w->columns.join(QLatin1Char(',')),
                                                                   marks.join(QLatin1Char(','))),
               w->values);
        t.commit();
    } catch (const DbError& e) {
        return saveFailure(k, e, stepText);
    }
    return {};
}

SaveResult UpdateMasterRecord(Connection& c, const MasterKind& k, const QStringList& oldCells, QStringList& cells)
{
    if (k.table.isEmpty() || !k.edit || k.viewOnly)
        return {SaveOutcome::Refused, QString()};
    if (!k.job.isEmpty()) {
        const int job = columnOf(k, QStringLiteral("工作"));
        if (job > 0 && cells.value(job).isEmpty())
            cells[job] = k.job;
    }
    std::optional<Written> w = writtenValues(k, cells, 1);
    if (!w)
        return {SaveOutcome::InvalidDate, QStringLiteral("指定日期无效！")};
    try {
        if (auto refused = UnstorableTextField(c, k.table, k.map, cells, 1)) return *refused;
    } catch (const DbError& e) {
        return saveFailure(k, e, kSaveFailedEdit.arg(k.title));
    }
    QStringList sets;
    for (const QString& column : w->columns)
        sets.append(column + QStringLiteral(" = ?"));
    QVariantList binds = w->values;
    const QString where = keyWhere(k, oldCells, binds);
    const QString stepText = kSaveFailedEdit.arg(k.title);
    try {
        Transaction t(c);
        if (k.word == u"MMDESKPROPERTY") {
            const QString oldName = oldCells.value(2), newName = cells.value(2);
            if (oldName != newName) {
                // Desks name their property: a rename while desks use it would orphan them.
                if (HasReferencingRow(c, QStringLiteral("MMDesk"), QStringLiteral("属性"), oldName))
                    return {SaveOutcome::Refused, deskInUseText(k)};
                c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FSalesScope = ? WHERE FSalesScope = ?"), {newName, oldName});
            }
        }
        c.exec(QStringLiteral("UPDATE %1 SET %2").arg(k.table, sets.join(QLatin1Char(','))) + where, binds);
        if (k.word == u"MMCLASS1") {
            const QVariantList carry = {cells.value(2), oldCells.value(2)};
            c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass1 = ? WHERE FClass1 = ?"), carry);
            c.exec(QStringLiteral("UPDATE MMClass2 SET FClass1 = ? WHERE FClass1 = ?"), carry);
        } else if (k.word == u"MMCLASS2") {
            c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass1 = ?, FClass2 = ? WHERE FClass2 = ? AND FClass1 = ?"),
                   {cells.value(3), cells.value(2), oldCells.value(2), oldCells.value(3)});
        }
        t.commit();
    } catch (const DbError& e) {
        return saveFailure(k, e, stepText);
    }
    return {};
}

SaveResult DeleteMasterRecord(Connection& c, const MasterKind& k, const QStringList& cells)
{
    if (k.table.isEmpty() || !k.del)
        return {SaveOutcome::Refused, QString()};
    const bool classKind = k.word == u"MMCLASS1" || k.word == u"MMCLASS2";
    try {
        Transaction t(c);
        if (!classKind && referenced(c, k, cells))
            return {SaveOutcome::Refused, ReferencedText(k)};
        QVariantList binds;
        const QString where = keyWhere(k, cells, binds);
        c.exec(QStringLiteral("DELETE FROM ") + k.table + where, binds);
        if (k.word == u"MMCLASS1") {
            c.exec(QStringLiteral("DELETE FROM MMClass2 WHERE FClass1 = ?"), {cells.value(2)});
            c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass1 = '', FClass2 = '' WHERE FClass1 = ?"), {cells.value(2)});
        } else if (k.word == u"MMCLASS2") {
            c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FClass2 = '' WHERE FClass2 = ? AND FClass1 = ?"),
                   {cells.value(2), cells.value(3)});
        } else if (k.word == u"MMDESKPROPERTY") {
            c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FSalesScope = '不限' WHERE FSalesScope = ?"), {cells.value(2)});
        }
        t.commit();
    } catch (const DbError& e) {
        return {SaveOutcome::Failed, QStringLiteral("删除记录失败！\r\n") + e.description()};
    }
    return {};
}

} // namespace salon
