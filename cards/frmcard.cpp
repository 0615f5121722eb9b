/*
 * Shows the rows of the view Card in a grid and turns toolbar and menu keys into actions on them.
 * Presses go through command(), which either changes the filter or sort and calls QueryCardList,
 * or hands over to a helper that asks, writes and then reloads. QueryCardList fills list_ and
 * rebuilds the model from it in the same order, so a grid row number is also a position in list_;
 * the helpers rely on that when they read a card by row. The constructor opens the account set's
 * database and the destructor closes it again.
 */
#include "frmcard.h"

#include "aisconnection.h"
#include "carddata.h"
#include "cardregister.h"
#include "cardseams.h"
#include "dialect.h"
#include "frmcardadd.h"
#include "frmcardinit.h"
#include "frmcardsend.h"
#include "globals.h"
#include "mainform.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon::cards {
namespace {

// kTitle heads the messages about opening or loading the list, kManage those that refuse a state
// change or a deletion.
const QString kTitle = QStringLiteral("会员卡资料查询");
const QString kManage = QStringLiteral("会员卡管理");

// One grid column. The texts are UTF-8 literals, converted when used; twips is the least width in
// fifteenths of a pixel, so 960 means 64 pixels.
struct Column {
    const char* caption;
    const char* column;
    int twips;
    Qt::Alignment align;
    char display;  // 's' as stored, 'd' date, 'b' yes/no, 'n' whole number, 'c' currency
};
// The order here is the order on screen, and headers, cells and widths are all taken from this
// table by index. A caption need not be unique (积分 stands for both FSumMark and FSumMarkFlag), so
// look a column up by its field name.
const Column kColumns[] = {
    {"会员卡号", "FCardNo", 960, Qt::AlignLeft, 's'},          {"会员姓名", "FClientName", 915, Qt::AlignLeft, 's'},
    {"卡类型", "FCardType", 1035, Qt::AlignLeft, 's'},         {"状态", "FCardState", 495, Qt::AlignCenter, 's'},
    {"有效期至", "FEndDate", 1080, Qt::AlignCenter, 'd'},       {"储值金额", "FMoney", 900, Qt::AlignRight, 's'},
    {"积分", "FSumMark", 915, Qt::AlignRight, 's'},             {"总次数", "FCntRemain", 1005, Qt::AlignRight, 's'},
    {"累计储值金额", "FSumAddMoney", 1200, Qt::AlignRight, 's'}, {"储值", "FAddFlag", 480, Qt::AlignCenter, 'b'},
    {"积分", "FSumMarkFlag", 465, Qt::AlignCenter, 'b'},        {"折扣", "FRebateFlag", 450, Qt::AlignCenter, 'b'},
    {"计次", "FCountFlag", 420, Qt::AlignCenter, 'b'},          {"消费储值", "FConsumeAddFlag", 780, Qt::AlignCenter, 'b'},
    {"备注", "FCardNote", 1395, Qt::AlignLeft, 's'},            {"客户概况", "FMember", 1800, Qt::AlignLeft, 's'},
    {"电话", "FTel", 1305, Qt::AlignLeft, 's'},                 {"累计消费次数", "FTotalCount", 1200, Qt::AlignRight, 'n'},
    {"累计消费金额", "FTotalConsume", 1185, Qt::AlignRight, 'c'},
};

// Formats the field at the recordset's present position, so the caller must call setPosition
// first. 'd' keeps the first 10 characters, which drops a time after yyyy-mm-dd. 'c' takes two
// decimals and groups thousands the English way whatever the system locale: 1234.5 becomes
// ￥1,234.50. An 's' column aligned right is read as a decimal rather than as text, so changing a
// column's alignment also changes how its value is printed.
QString display(const Recordset& rs, const Column& c)
{
    const QString name = QString::fromLatin1(c.column);
    switch (c.display) {
    case 'd': return rs.text(name).left(10);
    case 'b': return rs.boolean(name) ? QStringLiteral("是") : QStringLiteral("否");
    case 'n': return QString::number(rs.integer(name));
    case 'c': return QStringLiteral("￥") + QLocale(QLocale::English).toString(rs.decimal(name).toString(2).toDouble(), 'f', 2);
    default: return c.align == Qt::AlignRight ? rs.decimal(name).toString() : rs.text(name);
    }
}

// Reads a flag back from the edit dialog, where editCard sends "Yes" for set and an empty text for
// clear. The comparison is exact, so any other text counts as clear.
bool yes(const QString& v) { return v == u"Yes"; }

// Where the find and filter boxes stand: their corner at a third of the screen's width and height.
constexpr QPointF kAskingCorner(1.0 / 3, 1.0 / 3);

} // namespace

// Builds the controls first, then opens the database and checks the right KZL. When either fails,
// args_.Kind becomes "ERROR" and the list is never loaded; the object itself still exists, so the
// caller has to look at Kind. `args` is kept by reference and must outlive the form.
FrmCard::FrmCard(CardListArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("FrmCard"));
    // A window of rows: it may be resized, so it has a maximise button (and keeps its resize handle).
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("会员卡资料"));
    resize(784, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 0, 7, 7);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("ToolBar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar_);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DataGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    model_ = new QStandardItemModel(this);
    grid_->setModel(model_);
    layout->addWidget(grid_, 1);

    // The key doubles as caption, object name and command. Its outer blanks only pad the caption:
    // " 查找 " gives the button tb_查找 and the command 查找, so command() must compare with the trimmed
    // form.
    const struct {
        const char* key;
        QList<std::pair<const char*, const char*>> menu;  // caption, key
    } buttons[] = {
        {" 查找 ", {{"按持有人查找", "SEEK_持有人"}, {"按会员卡号查找", "SEEK_会员卡"}, {"按电话号码查找", "SEEK_电话号码"}, {"按手机号码查找", "SEEK_手机号码"}}},
        {"排序", {{"按会员卡号", "SORT_NO"}, {"按持有人姓名", "SORT_NAME"}}},
        {"筛选", {{"全部", "ALL"}, {"待售卡查询", "待售"}, {"使用卡查询", "使用"}, {"停用卡查询", "停用"}, {"收回卡查询", "收回"}, {"按持有人", "持有人"}}},
        {"初始化", {}}, {"修改", {}},
        {"删除", {{"删除一条", "DEL_ONE"}, {"删除全部待售卡", "DEL_待售"}, {"删除选择的待售卡", "DEL_选择待售"}, {"删除全部收回卡", "DEL_收回"}}},
        {"销售", {}}, {"充值", {}}, {"状态", {}}, {"卡类型", {}}, {"设置", {}}, {"打印", {}}, {"关闭", {}},
    };
    for (const auto& b : buttons) {
        const QString caption = QString::fromUtf8(b.key);
        const QString key = caption.trimmed();
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(QStringLiteral("tb_") + key);
        button->setText(caption);
        toolbar_->addWidget(button);
        if (!b.menu.isEmpty()) {
            auto* menu = new QMenu(button);
            for (const auto& [text, entry] : b.menu) {
                QAction* a = menu->addAction(QString::fromUtf8(text));
                a->setObjectName(QString::fromUtf8(entry));
                const QString k = QString::fromUtf8(entry);
                // k is captured by value because the table of buttons is local to the constructor,
                // while the action fires long after it has returned.
                connect(a, &QAction::triggered, this, [this, k] { command(k); });
            }
            button->setMenu(menu);
            // With MenuButtonPopup the arrow opens the menu and the face of the button still emits
            // clicked. That is why command() also has to know the bare keys of the buttons that
            // have a menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        connect(button, &QToolButton::clicked, this, [this, key] { command(key); });
    }

    QString error;
    if (const QString e = OpenAisDb(false); !e.isEmpty()) {
        error = QStringLiteral("打开帐套数据库失败！\r\n") + e;
    } else {
        // Set as soon as the database is open and before the right is checked, so that a refusal
        // for want of the right still closes the database in the destructor.
        open_ = true;
        if (!HasRight(QStringLiteral("KZL"), G().OperatorRights)) error = NoRightText(QStringLiteral("会员卡资料维护"));
    }
    if (!error.isEmpty()) {
        // The refusal ends with a line break and the (here empty) error description.
        ui::MsgBox(error + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical, kTitle);
        args_.Kind = QStringLiteral("ERROR");
        return;
    }
    // The size given by resize above, 784 by 480, becomes the smallest one: the window can grow
    // but not shrink below it.
    setMinimumSize(size());
    // Over the main window, a little above and left of its centre, never off its top-left corner.
    if (auto* main = dynamic_cast<QWidget*>(MainForm())) {
        const QRect m = main->geometry();
        // 500 / 15 is a whole-number division giving 33 pixels. With a main window 1024 wide the
        // offset is (1024 - 784 - 33) / 2 = 103; with one narrower than the form the max holds it
        // at 0.
        move(m.left() + std::max(0, (m.width() - width() - 500 / 15) / 2),
             m.top() + std::max(0, (m.height() - height() - 500 / 15) / 2));
    }
    QueryCardList();
}

FrmCard::~FrmCard()
{
    // Closes only what the constructor opened; after a failed open there is nothing to give back.
    if (open_) CloseAisDb(true);
}

int FrmCard::rowCount() const { return list_.rowCount(); }

// Reads one field of a listed card as text, "" for a row outside the list. It positions a
// Recordset of its own, since this const method cannot move list_.
QString FrmCard::cell(int row, const QString& column) const
{
    Recordset rs = list_;
    if (row < 0 || row >= rs.rowCount()) return {};
    rs.setPosition(row);
    return rs.text(column);
}

// The card of the current row, not of the selection; "" when no row is current, as in an empty
// list.
QString FrmCard::currentCardNo() const
{
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? cell(i.row(), QStringLiteral("FCardNo")) : QString();
}

// Loads the cards and rebuilds the grid. With the state filter 使用 the statement is SELECT * FROM
// Card WHERE FCardState = ? ORDER BY FCardNo, with 使用 bound. filter_ and sort_ go into the SQL as
// they are, so they must stay fixed text from this class; anything typed belongs in filterBinds_.
// If the query throws, the message is shown and the former rows stay in both list_ and the grid.
void FrmCard::QueryCardList()
{
    try {
        QString sql = QStringLiteral("SELECT * FROM Card");
        if (!filter_.isEmpty()) sql += QStringLiteral(" WHERE ") + filter_;
        list_ = AisConnection().query(sql + QStringLiteral(" ORDER BY ") + sort_, filterBinds_);
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("程序打开会员卡资料失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, kTitle);
        return;
    }
    // clear() drops the header labels along with the rows, so they are set again each time.
    model_->clear();
    QStringList headers;
    for (const Column& c : kColumns) headers << QString::fromUtf8(c.caption);
    model_->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < list_.rowCount(); ++r) {
        list_.setPosition(r);
        QList<QStandardItem*> items;
        for (const Column& c : kColumns) {
            auto* item = new QStandardItem(display(list_, c));
            item->setTextAlignment(c.align | Qt::AlignVCenter);
            items << item;
        }
        // Rows are appended in list_ order and the view does not sort them itself. Sorting in the
        // view would break the match between grid row and list_ position that cell() and
        // editCard() need.
        model_->appendRow(items);
    }
    // The design's widths, widened where this font needs more.
    grid_->resizeColumnsToContents();
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        grid_->setColumnWidth(i, std::max(grid_->columnWidth(i), kColumns[i].twips / 15));
    // The first row becomes current after every load. A caller that wants to stay on a card has to
    // call LocateCard afterwards.
    if (model_->rowCount() > 0) makeCurrent(0);
    ShowCardListCaption();
}

void FrmCard::ShowCardListCaption()
{
    setWindowTitle(QStringLiteral("会员卡资料 — 记录数：") + QString::number(rowCount()) + QStringLiteral(" | 筛选：") + filterCaption_
                   + QStringLiteral(" | 排序：") + sortCaption_);
}

// The current row is not selected with it: only the rows the operator selects count as selected.
void FrmCard::makeCurrent(int row)
{
    // NoUpdate moves the current row without touching the selection. deleteMany reads the selected
    // rows, so selecting here would put a card the operator never picked among those to be
    // deleted.
    grid_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

// Searches the loaded rows from the top, so a card hidden by the present filter is not found. The
// whole value must match, not a part of it. An unknown kind or an empty list gives false, and the
// current row then stays where it was.
bool FrmCard::LocateCard(const QString& kind, const QString& value)
{
    if (rowCount() == 0) return false;
    const QString column = kind == u"会员卡" ? QStringLiteral("FCardNo") : kind == u"电话号码" ? QStringLiteral("FTel")
                         : kind == u"持有人" ? QStringLiteral("FClientName") : kind == u"手机号码" ? QStringLiteral("FMt") : QString();
    if (column.isEmpty()) return false;
    // The database's own comparison: letter case plays no part.
    for (int r = 0; r < rowCount(); ++r)
        if (cell(r, column).compare(value, Qt::CaseInsensitive) == 0) {
            makeCurrent(r);
            return true;
        }
    return false;
}

// Stores the three parts together and does not reload; the caller follows with QueryCardList.
// `binds` needs one value for each ? in `condition`, and `caption` is what the window title shows
// for the filter.
void FrmCard::setFilter(const QString& condition, const QVariantList& binds, const QString& caption)
{
    filter_ = condition;
    filterBinds_ = binds;
    filterCaption_ = caption;
}

void FrmCard::reportFailure(const QString& prefix, const QString& error)
{
    ui::MsgBox(prefix.isEmpty() ? error : prefix + QStringLiteral("\r\n") + error, ui::Buttons::Ok, ui::Icon::Critical,
               QStringLiteral("会员卡-修改"));
    // deleteMany may have put up an hourglass and a progress text before it failed, so both are
    // reset here for every caller.
    SetStatusText(QStringLiteral("就绪"), this, MousePointer::Default);
}

// Maps a key to its action. Most branches fall through to ShowCardListCaption at the end; 修改, 状态
// and 关闭 return before it, the first two because their helpers reload the list themselves when
// something was changed.
void FrmCard::command(const QString& pressed)
{
    // A button with a drop-down runs its first command when pressed itself.
    const QString key = pressed == u"查找" ? QStringLiteral("SEEK_会员卡") : pressed == u"排序" ? QStringLiteral("SORT_NO")
                      : pressed == u"筛选" ? QStringLiteral("ALL") : pressed == u"删除" ? QStringLiteral("DEL_ONE") : pressed;
    // The key is the state as stored in FCardState and is bound to the query as it is; the value
    // is only the caption of the filter.
    static const QHash<QString, QString> states{{QStringLiteral("待售"), QStringLiteral("待销售卡浏览")},
                                                {QStringLiteral("使用"), QStringLiteral("正使用卡浏览")},
                                                {QStringLiteral("停用"), QStringLiteral("已停用卡浏览")},
                                                {QStringLiteral("收回"), QStringLiteral("已收回卡浏览")}};
    if (key.startsWith(QStringLiteral("SEEK_"))) {
        find(key);
    } else if (key == u"SORT_NO" || key == u"SORT_NAME") {
        // FCardNo as second sort field gives holders of the same name a fixed order.
        sort_ = key == u"SORT_NO" ? QStringLiteral("FCardNo") : QStringLiteral("FClientName, FCardNo");
        sortCaption_ = key == u"SORT_NO" ? QStringLiteral("会员卡号") : QStringLiteral("持有人,会员卡号");
        QueryCardList();
    } else if (key == u"ALL") {
        setFilter({}, {}, QStringLiteral("全部"));
        QueryCardList();
    } else if (states.contains(key)) {
        setFilter(QStringLiteral("FCardState = ?"), {key}, states.value(key));
        QueryCardList();
    } else if (key == u"持有人") {
        const auto answer = ui::InputBox(QStringLiteral("\r\n 请在下面的输入框中输入持有人姓名。\r\n\r\n（注意：可以使用通配符'*','?'）"),
                                         QStringLiteral("指定筛选姓名"), {}, false, kAskingCorner);
        // A cancelled or blank answer leaves the present filter in place, and the list is merely
        // read again.
        if (answer && !answer->trimmed().isEmpty()) {
            // The pattern is bound as a parameter, so quotes in a typed name cannot disturb the
            // SQL; the quotes around it in the caption are for show only.
            const QString pattern = HolderPattern(*answer);
            setFilter(dialect::likeNoCase(AisConnection().engine(), QStringLiteral("FClientName")), {pattern},
                      QStringLiteral("持有人='") + pattern + QStringLiteral("'"));
        }
        QueryCardList();
    } else if (key == u"初始化") {
        if (ui::MsgBox(QStringLiteral("要进行添加卡的信息吗？"), ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("询问"))
            == ui::Answer::Ok) {
            // The list is read again only when the dialog reports true; the same holds for the
            // sale and top-up below.
            if (OpenCardInit()) QueryCardList();
        }
    } else if (key == u"销售") {
        if (OpenCardSale()) QueryCardList();
    } else if (key == u"充值") {
        if (OpenCardAdd()) QueryCardList();
    } else if (key == u"修改") {
        editCard();
        return;
    } else if (key == u"状态") {
        changeState();
        return;
    } else if (key == u"DEL_ONE") {
        // Has to be tested before the prefix DEL_, which it also matches; the other way round a
        // single deletion would go to deleteMany.
        deleteOne();
    } else if (key.startsWith(QStringLiteral("DEL_"))) {
        deleteMany(key);
    } else if (key == u"卡类型") {
        MasterListArgs list{QStringLiteral("MMCARDTYPE"), QString(), QString()};
        OpenMasterList(list, this);
    } else if (key == u"设置") {
        billform::OpenOptions(QStringLiteral("3"));
    } else if (key == u"关闭") {
        reject();
        return;
    }
    ShowCardListCaption();
}

void FrmCard::find(const QString& key)
{
    // Cuts off the five characters of "SEEK_": SEEK_持有人 leaves 持有人, the kind that LocateCard
    // expects. In the texts below 手机号码 is the last case, taken when none of the others fits.
    const QString kind = key.mid(5);
    const QString question = kind == u"会员卡" ? QStringLiteral(" 请在下面的输入框中输会员卡号。")
                           : kind == u"持有人" ? QStringLiteral(" 请在下面的输入框中输入持有人姓名。")
                           : kind == u"电话号码" ? QStringLiteral(" 请在下面的输入框中输入持有人电话。")
                                                 : QStringLiteral(" 请在下面的输入框中输入持有人手机。");
    const QString note = kind == u"会员卡" ? QStringLiteral("（注意：会员卡号为") + GetAisSetting(QStringLiteral("FCardLen")).toString()
                                                 + QStringLiteral("位长度的字符）")
                       : kind == u"持有人" ? QStringLiteral("（注意：持有人姓名不得超过5个汉字）")
                       : kind == u"电话号码" ? QStringLiteral("（注意：电话号码不得超过20个数字）")
                                             : QStringLiteral("（注意：手机号码不得超过15个数字）");
    const auto answer = ui::InputBox(QStringLiteral("\r\n") + question + QStringLiteral("\r\n\r\n") + note,
                                     QStringLiteral("查找指定会员卡信息"), {}, false, kAskingCorner);
    // Cancel and a blank answer both end the search without a message.
    if (!answer || answer->trimmed().isEmpty()) return;
    if (!LocateCard(kind, answer->trimmed()))
        ui::MsgBox(QStringLiteral("指定的会员卡不存在。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
}

// Edits the attributes of the current card through the general record dialog. The values travel as
// a list known only by position: 0 card number, 1 type, 2 state, 3 price, 4 face value, 5 note, 6
// to 10 the flags. The reading below uses the same positions, so a value added in the middle must
// shift both sides. Positions 0 and 2 are not read back; the state is changed through changeState.
void FrmCard::editCard()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    Recordset rs = list_;
    rs.setPosition(current.row());
    const QString cardNo = rs.text(QStringLiteral("FCardNo"));
    const auto flag = [&](const char* c) { return rs.boolean(QString::fromLatin1(c)) ? QStringLiteral("Yes") : QString(); };
    const auto money = [&](const char* c) { return rs.decimal(QString::fromLatin1(c)).toString(); };
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The dialog takes its top and left as text in twips, 15 to a pixel. On a 1920 by 1080 screen
    // the top is (1080 * 15 - 2000) / 2 = 7100 and the left (1920 * 15 - 5000) / 2 = 11900.
    RecordDialogArgs dlg{QStringLiteral("修改"), QStringLiteral("MMCARD_EDIT"), QString::number((screen.height() * 15 - 2000) / 2),
                         QString::number((screen.width() * 15 - 5000) / 2), rs.text(QStringLiteral("FFlag")),
                         {cardNo, rs.text(QStringLiteral("FCardTypeNo")), rs.text(QStringLiteral("FCardState")), money("FSnprc"),
                          money("FInitMoney"), rs.text(QStringLiteral("FCardNote")), flag("FAddFlag"), flag("FSumMarkFlag"),
                          flag("FRebateFlag"), flag("FCountFlag"), flag("FConsumeAddFlag")}};
    OpenRecordDialog(dlg, this);
    if (dlg.Kind == u"CANCEL" || dlg.Kind == u"ERROR") return;
    const QStringList& v = dlg.Values;
    CardAttributes a;
    a.typeNo = v.value(1);
    // A blank box leaves the attribute unset instead of making it 0. value() gives "" for a
    // position the list does not have, so a short answer ends up here as blank too.
    if (!v.value(3).trimmed().isEmpty()) a.price = Decimal::leadingNumber(v.value(3));
    if (!v.value(4).trimmed().isEmpty()) a.faceValue = Decimal::leadingNumber(v.value(4));
    a.note = v.value(5);
    a.addFlag = yes(v.value(6));
    a.sumMarkFlag = yes(v.value(7));
    a.rebateFlag = yes(v.value(8));
    a.countFlag = yes(v.value(9));
    a.consumeAddFlag = yes(v.value(10));
    try {
        if (const QString refused = UpdateCardAttributes(AisConnection(), cardNo, a); !refused.isEmpty())
            return reportFailure(QStringLiteral("更新会员卡信息字段失败！"), refused);
    } catch (const DbError& e) {
        return reportFailure(QStringLiteral("更新会员卡信息字段失败！"), e.description());
    }
    QueryCardList();
    // The reload has made the first row current; this goes back to the edited card. If the card no
    // longer meets the filter, the first row stays current.
    LocateCard(QStringLiteral("会员卡"), cardNo);
}

// Changes the state of the current card. CardStateRule is asked twice: editRefusal before the
// dialog, so that a card that may not be changed is turned away at once, and move for the chosen
// step from the old state to the new one.
void FrmCard::changeState()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    const QString cardNo = cell(current.row(), QStringLiteral("FCardNo"));
    const QString state = cell(current.row(), QStringLiteral("FCardState"));
    if (const QString refusal = CardStateRule::editRefusal(cardNo, state); !refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Information, kManage);
        return;
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    RecordDialogArgs dlg{QStringLiteral("修改"), QStringLiteral("修改卡状态"), QString::number((screen.height() * 15 - 2000) / 2),
                         QString::number((screen.width() * 15 - 5000) / 2), cell(current.row(), QStringLiteral("FFlag")),
                         {state, state}};
    OpenRecordDialog(dlg, this);
    if (dlg.Kind == u"CANCEL" || dlg.Kind == u"ERROR") return;
    const QString to = dlg.Values.value(1);
    // An unchanged state ends here, with no write and no reload.
    if (to == state) return;
    try {
        const QString refusal = CardStateRule::move(AisConnection(), cardNo, state, to);
        // After a refused move the list is still read again, so the grid shows the state the
        // database holds.
        if (!refusal.isEmpty()) ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Information, kManage);
    } catch (const DbError& e) {
        return reportFailure(QStringLiteral("更新会员卡信息字段失败！"), e.description());
    }
    QueryCardList();
    LocateCard(QStringLiteral("会员卡"), cardNo);
}

// Deletes the current card, whatever rows are selected. The first check uses the values in the
// list, so a hopeless request is refused before the question is asked; remove then returns its own
// refusal, if it has one.
void FrmCard::deleteOne()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    const QString cardNo = cell(current.row(), QStringLiteral("FCardNo"));
    // The third argument tells whether the card has a member, judged by a non-empty FClientNo.
    const QString refusal = CardStateRule::deleteRefusal(cardNo, cell(current.row(), QStringLiteral("FCardState")),
                                                         !cell(current.row(), QStringLiteral("FClientNo")).isEmpty());
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Information, kManage);
        return;
    }
    if (!ui::AskYesNo(QStringLiteral("删除会员卡'") + cardNo + QStringLiteral("'吗？"), QStringLiteral("删除确认"))) return;
    try {
        const QString r = CardStateRule::remove(AisConnection(), cardNo);
        if (!r.isEmpty()) ui::MsgBox(r, ui::Buttons::Ok, ui::Icon::Information, kManage);
    } catch (const DbError& e) {
        return reportFailure(QStringLiteral("删除会员卡信息失败！"), e.description());
    }
    QueryCardList();
}

// Deletes several cards after one question. Candidates are the selected rows or all loaded rows,
// so with a filter on, the "all" commands reach no further than the cards it lets through. The
// loop works by row number, which holds because list_ is not read again until the loop is over.
void FrmCard::deleteMany(const QString& key)
{
    if (rowCount() == 0) return;
    const QString question = key == u"DEL_待售" ? QStringLiteral("删除所有待售的会员卡吗？")
                           : key == u"DEL_选择待售" ? QStringLiteral("删除所有选择的待售会员卡吗？")
                                                    : QStringLiteral("删除所有收回的会员卡吗？");
    if (!ui::AskYesNo(question, QStringLiteral("删除确认"))) return;
    QList<int> rows;
    if (key == u"DEL_选择待售") {
        for (const QModelIndex& i : grid_->selectionModel()->selectedRows()) rows << i.row();
        // The selection model promises no order, so the rows are sorted to work down the list as
        // it is shown.
        std::sort(rows.begin(), rows.end());
    } else {
        for (int r = 0; r < rowCount(); ++r) rows << r;
    }
    for (int r : rows) {
        const QString state = cell(r, QStringLiteral("FCardState"));
        const bool member = !cell(r, QStringLiteral("FClientNo")).isEmpty();
        // A card taken back qualifies only when it has no member; the other two commands look at
        // the state 待售 alone. A selected card in another state is passed over silently.
        const bool qualifies = key == u"DEL_收回" ? state == CardState::TakenBack && !member : state == CardState::ForSale;
        if (!qualifies) continue;
        const QString cardNo = cell(r, QStringLiteral("FCardNo"));
        SetStatusText(QStringLiteral("正在删除会员卡'") + cardNo + QStringLiteral("'操作，请等候....."), this, MousePointer::Hourglass);
        try {
            CardStateRule::remove(AisConnection(), cardNo);
        } catch (const DbError& e) {
            // The first database error ends the run; the remaining rows are not tried.
            return reportFailure(QStringLiteral("删除会员卡信息失败！"), e.description());
        }
    }
    QueryCardList();
    SetStatusText(QStringLiteral("就绪"), this, MousePointer::Default);
}

// args is declared before the form and so is destroyed after it, as the form's reference requires.
// By the time the form is to be shown, Kind is either still "MMCard" or "ERROR" from the
// constructor, and it is handed to OpenFormModal with the form.
void OpenCardRegister()
{
    CardListArgs args{QStringLiteral("MMCard")};
    FrmCard form(args);
    ui::OpenFormModal(form, args.Kind);
}

} // namespace salon::cards
