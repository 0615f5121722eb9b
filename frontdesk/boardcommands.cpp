/*
 * Describes the front-desk board's toolbar, line buttons and desk popup as data, and runs commands
 * through a table of handlers found by text key. Descriptions and handlers are tied together by
 * those keys alone, so a key must be spelled alike where it is registered and where it is run. The
 * table starts with the close command, and further handlers are added by registration. Running a
 * key without a usable handler shows a message box built from the given word.
 */
#include "boardcommands.h"

#include "dispatcher.h"
#include "frmpos.h"
#include "globals.h"
#include "uiseam.h"

#include <QHash>

namespace salon {

namespace {

QHash<QString, BoardCommand> builtIn()
{
    QHash<QString, BoardCommand> h;
    h.insert(QStringLiteral("关闭"), [](FrmPos& board) { board.close(); });
    return h;
}

QHash<QString, BoardCommand>& registry()
{
    // Built on first use, so a registration made during static initialisation still finds the
    // close command in place.
    static QHash<QString, BoardCommand> handlers = builtIn();
    return handlers;
}

QVector<BoardMenuItem> items(std::initializer_list<const char*> keys)
{
    QVector<BoardMenuItem> out;
    for (const char* k : keys) {
        const QString key = QString::fromUtf8(k);
        // The same text serves as caption and key; an empty string gives an entry with neither,
        // like the {{}, {}} rows in the toolbar.
        out.append({key.isEmpty() ? QString() : key, key});
    }
    return out;
}

QVector<BoardToolButton> buildToolbar()
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    QVector<BoardToolButton> b;
    b.append({s("会员/"), s("会员登记"), s("会员登记"), {}});
    b.append({s("散客*"), s("散客登记"), s("散客登记"), {}});
    b.append({s("退客"), s("退客"), s("取消顾客登记"), {}});
    // Captions carry the shortcut, keys do not: the item shown as 结帐[F5] has the key 顾客结帐.
    // Changing a caption leaves the command intact, changing a key cuts it off from its handler.
    b.append({s("结帐F5"), s("结帐"), s("顾客结帐"), {{s("结帐[F5]"), s("顾客结帐")}, {s("反结帐"), s("反结帐")}}});
    b.append({s("其它操作"),
              s("其它操作"),
              {},
              {{s("合组F2"), s("合组")},
               {s("分组"), s("分组")},
               {{}, {}},
               {s("消费转单"), s("消费转单"), true, true},
               {{}, {}, true},
               {s("加锁解锁PgDn"), s("加锁解锁")}}});
    b.append(BoardToolButton{});
    // Caption and key differ in more than the shortcut here: the item shown as 销售退货 has the key
    // 销售退单.
    b.append({s("销售F3"), s("外卖"), s("销售/退货"), {{s("销售开单(F3)"), s("销售开单")}, {s("销售退货"), s("销售退单")}}});
    b.append({s("会员F4"),
              s("会员"),
              s("会员管理"),
              {{s("会员卡销售F4"), s("会员卡销售")},
               {s("储值卡充值F6"), s("储值卡充值")},
               {s("计次充减单"), s("计次充减单")},
               {s("挂帐结算单"), s("挂帐结算单")},
               {{}, {}},
               {s("会员修改密码"), s("会员修改密码")},
               {s("会员余额查询"), s("会员余额查询")},
               {{}, {}},
               {s("会员消费明细记录"), s("会员消费明细记录")}}});
    b.append({s("报表F7"), s("报表"), s("统计与查询"),
              items({"未结帐消费记录", "查看组消费记录", "", "本班结帐单", "本班结帐消费记录", "本班结帐品项汇总表", "", "顾客明细查询",
                     "顾客统计表"})});
    b.append({s("交班End"), s("交班"), s("收银员交班"), {}});
    b.append({s("设置"),
              s("设置"),
              s("前台其他功能"),
              {{s("前台设置"), s("前台设置"), true}, {s("更改密码"), s("更改密码")}, {s("刷新间隔"), s("刷新间隔")}}});
    b.append({s("帮助"), s("帮助"), {}, {}});
    b.append({s("关闭"), s("关闭"), s("关闭"), {}});
    return b;
}

} // namespace

const QVector<BoardToolButton>& BoardToolbar()
{
    // Built once and kept for the life of the program, so callers may hold the reference.
    static const QVector<BoardToolButton> toolbar = buildToolbar();
    return toolbar;
}

const QStringList& LineButtonCaptions()
{
    static const QStringList captions{QStringLiteral("加单+"),         QStringLiteral("退单-"),         QStringLiteral("赠单[F8]"),
                                      QStringLiteral("技师/服务生[F9]"), QStringLiteral("计时状态[F10]"), QStringLiteral("加单打印[F11]")};
    return captions;
}

const QVector<BoardPopupItem>& DeskPopupItems()
{
    // The numbers are ids, not positions: DeskPopupKey turns 20 into 台区域(20). Rows can be moved
    // freely, but a changed id no longer finds its handler. Rows with id 0 carry no text.
    static const QVector<BoardPopupItem> items{
        {1, QStringLiteral("会员登记")},   {2, QStringLiteral("散客登记")}, {4, QStringLiteral("取消登记")}, {0, {}},
        {5, QStringLiteral("结帐［F5］")}, {0, {}},                       {20, QStringLiteral("合组［F2］")},
        {21, QStringLiteral("分组")},      {25, QStringLiteral("加锁解锁")}, {0, {}},
        {6, QStringLiteral("加单［＋］")}, {0, {}},                       {7, QStringLiteral("消费记录 - 汇总")},
        {8, QStringLiteral("消费记录 - 明细")}};
    return items;
}

// Matches the item's key, not its caption. A key in neither list, such as 分组, gets a default
// BoardRight, so a new report in the toolbar must also be added to the list here to come under the
// report right.
BoardRight MenuItemRight(const QString& itemKey)
{
    static const QStringList member{QStringLiteral("会员卡销售"), QStringLiteral("储值卡充值"), QStringLiteral("会员修改密码"),
                                    QStringLiteral("会员余额查询")};
    static const QStringList reports{QStringLiteral("未结帐消费记录"), QStringLiteral("查看组消费记录"), QStringLiteral("本班结帐单"),
                                     QStringLiteral("本班结帐消费记录"), QStringLiteral("本班结帐品项汇总表"), QStringLiteral("顾客明细查询"),
                                     QStringLiteral("顾客统计表")};
    if (member.contains(itemKey)) return {QStringLiteral("HY"), QStringLiteral("前台会员管理")};
    if (reports.contains(itemKey)) return {QStringLiteral("QTBB"), QStringLiteral("前台报表")};
    return {};
}

// 报表 and 顾客统计表 give 报表/顾客统计表, so equal item keys under two buttons stay separate commands.
QString MenuCommandKey(const QString& buttonKey, const QString& itemKey) { return buttonKey + u'/' + itemKey; }
QString LineButtonKey(int index) { return QStringLiteral("CmdMX(%1)").arg(index); }
QString DeskPopupKey(int id) { return QStringLiteral("台区域(%1)").arg(id); }

// A second registration under the same key replaces the first, the built-in 关闭 included.
void RegisterBoardCommand(const QString& key, BoardCommand handler) { registry().insert(key, std::move(handler)); }

bool IsBoardCommandConnected(const QString& key)
{
    const auto it = registry().constFind(key);
    // An empty handler counts as not connected, matching the test in RunBoardCommand.
    return it != registry().cend() && *it;
}

// Drops every registered handler and brings back the built-in set.
void ResetBoardCommands() { registry() = builtIn(); }

void RunBoardCommand(FrmPos& board, const QString& key, const QString& word)
{
    const auto it = registry().constFind(key);
    if (it == registry().cend() || !*it) {
        ui::MsgBox(NotProvidedText(word), ui::Buttons::Ok, ui::Icon::Information, G().ProductName);
        return;
    }
    // Inserting into the hash can overwrite or move the stored function while it is running, so
    // the call is made on a copy.
    const BoardCommand handler = *it;  // a handler may re-register itself
    handler(board);
}

} // namespace salon
