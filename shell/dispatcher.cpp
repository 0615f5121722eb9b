/*
 * Maps command words, as menus and buttons carry them, to handlers and runs them under the
 * operator's rights. A fixed word table gives each spelling its canonical word, form name and
 * required right, while a separate registry holds the handlers under the canonical words.
 * DispatchCommand reduces the caption, finds the word, checks the right, then looks for a handler
 * and calls it. The main window's own actions are built in; other modules add theirs with
 * RegisterCommand.
 */
#include "dispatcher.h"

#include "frmabout.h"
#include "globals.h"
#include "installation.h"
#include "mainform.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace salon {

namespace {

const QString kBackup = QStringLiteral("备份");
const QString kRestore = QStringLiteral("恢复");
const QString kDbConnection = QStringLiteral("连接数据库设置");
const QString kOperatorPassword = QStringLiteral("操作员密码");
const QString kAisBegin = QStringLiteral("启用帐套");
const QString kNavigation = QStringLiteral("业务导航");
const QString kManualFile = QStringLiteral("操作手册.doc");

// Builds the word table. An alias is a row of its own that names another row's word as canonical,
// and the handlers are looked up by that canonical word.
QVector<CommandWord> buildWords()
{
    QVector<CommandWord> words;
    // Without a canonical argument the word is its own. The listing functions rely on this
    // equality to tell main words from aliases.
    auto add = [&](const QString& word, const QString& form, const QString& right = {}, const QString& canonical = {}) {
        words.append({word, canonical.isEmpty() ? word : canonical, form, right});
    };
    // Account set and system administration.
    add(QStringLiteral("帐务数据初始化"), QStringLiteral("dlgAisInit"));
    add(kBackup, QStringLiteral("dlgDBMan"), QStringLiteral("BF"));
    // The padded spellings must repeat the right, because DispatchCommand checks the right of the
    // row that matched, not that of the canonical word.
    add(QStringLiteral("备    份"), QStringLiteral("dlgDBMan"), QStringLiteral("BF"), kBackup);
    add(QStringLiteral("备\u3000\u3000份"), QStringLiteral("dlgDBMan"), QStringLiteral("BF"), kBackup);
    add(kRestore, QStringLiteral("dlgDBMan"), QStringLiteral("HF"));
    add(QStringLiteral("恢    复"), QStringLiteral("dlgDBMan"), QStringLiteral("HF"), kRestore);
    add(QStringLiteral("恢\u3000\u3000复"), QStringLiteral("dlgDBMan"), QStringLiteral("HF"), kRestore);
    add(kDbConnection, QStringLiteral("dlgDBMan"), QStringLiteral("SJYSZ"));
    add(QStringLiteral("系统设置"), QStringLiteral("dlgOptions"));
    add(QStringLiteral("选项"), QStringLiteral("dlgOptions"), {}, QStringLiteral("系统设置"));
    add(QStringLiteral("会员卡设置"), QStringLiteral("dlgOptions"));
    add(QStringLiteral("积分标准设置"), QStringLiteral("frmMarkSet"));
    add(QStringLiteral("折扣标准设置"), QStringLiteral("frmMarkSet"));
    add(QStringLiteral("权限设置"), QStringLiteral("dlgPowerSet"));
    add(QStringLiteral("帐套属性"), QStringLiteral("dlgAisInfo"));
    add(kAisBegin, QStringLiteral("dlgAisBegin"));
    add(QStringLiteral("期末结帐"), QStringLiteral("dlgEndPeriod"));
    add(kOperatorPassword, QStringLiteral("frmPassWord"));
    add(QStringLiteral("更改登录密码"), QStringLiteral("frmPassWord"), {}, kOperatorPassword);
    // Master-data lists and the goods catalogue.
    for (const char* w : {"商\u3000\u3000品", "库存查询", "警戒库存查询", "商品项目", "服务项目"})
        add(QString::fromUtf8(w), QStringLiteral("dlgGoods"));
    add(QStringLiteral("折扣设置"), QStringLiteral("frmRebateSet"));
    add(QStringLiteral("套卖设置"), QStringLiteral("FrmTP"));
    for (const char* w : {"大类设置", "小类设置", "仓\u3000库", "工作端", "部\u3000门", "员\u3000工", "供应商",
                          "客\u3000户", "卡片类型设置", "生日提醒查询", "收入类型设置", "支出类型设置", "生产厂商",
                          "手牌类型设置", "会员资料_"})
        add(QString::fromUtf8(w), QStringLiteral("dlgSet"));
    add(QStringLiteral("卡类型设置"), QStringLiteral("dlgSet"), {}, QStringLiteral("卡片类型设置"));
    // Bill forms.
    const std::pair<const char*, const char*> bills[] = {
        {"进货开单", "FrmJinHuo"},       {"进货退货", "FrmJinHuo"},      {"付款单", "FrmGatherBill"},
        {"挂帐结算单", "FrmGatherBill"}, {"应收帐款单", "FrmGatherBill"}, {"应付帐款单", "FrmGatherBill"},
        {"其他收入", "FrmPaymentBill"},  {"费用支出", "FrmPaymentBill"}, {"销售开单", "FrmSales"},
        {"领料", "FrmLingliao"},         {"退料", "FrmLingliao"},         {"仓库调拨", "FrmDiaoBo"},
        {"库存盘点", "FrmPanDian"},      {"存货调价", "FrmTiaoJia"},      {"会员卡初始化", "FrmCardInit"},
        {"会员卡销售", "FrmCardSend"},   {"储值卡充值", "FrmCardAdd"},    {"计次卡充次", "FrmCardCntAdd"},
        {"积分增减单", "FrmCardMark"},    {"商品入库", "FrmRuku"},
        // Other forms.
        {"前台查看", "FrmPos"},          {"进销存汇总表", "frmJXC"},      {"会员卡资料", "FrmCard"},
        {"会员资料", "FrmCardEdit"},     {"会员余额查询", "frmCardMoneySQL"}, {"会员修改密码", "frmCardPassWord"},
        {"报表中心", "FrmReport"},
    };
    for (const auto& [w, form] : bills)
        add(QString::fromUtf8(w), QString::fromUtf8(form));
    add(QStringLiteral("现金付款单"), QStringLiteral("FrmGatherBill"), {}, QStringLiteral("付款单"));
    // Actions of the main window.
    for (const char* w : {"层叠", "横向平铺", "纵向平铺", "排列图标", "工具条", "状态条", "操作手册"})
        add(QString::fromUtf8(w), {});
    add(QStringLiteral("关于"), QStringLiteral("frmAbout"));
    add(kNavigation, QStringLiteral("FrmMainFace"));
    add(QStringLiteral("退出系统"), {});
    return words;
}

// A word outside the table comes back unchanged. A handler can be registered under it, but
// DispatchCommand ignores words the table lacks.
QString canonicalOf(const QString& word)
{
    const CommandWord* w = FindCommandWord(word);
    return w ? w->canonical : word;
}

// The cast gives null when there is no main form or when it is not a widget, so the callers test
// the result.
QWidget* mainWidget() { return dynamic_cast<QWidget*>(MainForm()); }
QMdiArea* mdiArea()
{
    QWidget* w = mainWidget();
    return w ? w->findChild<QMdiArea*>() : nullptr;
}

// Tiles the visible child windows in bands: one above the other, or side by side.
void tile(bool sideBySide)
{
    QMdiArea* area = mdiArea();
    if (!area)
        return;
    QList<QMdiSubWindow*> windows;
    // Hidden and minimised windows take no share of the area. They are filtered out first because
    // the count fixes the size of every band.
    for (QMdiSubWindow* w : area->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // A maximised window has to return to its normal state before it can take a band.
        windows[i]->showNormal();
        // Each edge is computed from the full extent, so rounding leaves no gap. Three windows
        // across 1000 pixels get edges at 0, 333, 666 and 1000, hence widths of 333, 333 and 334.
        if (sideBySide)
            windows[i]->setGeometry(r.width() * i / n, 0, r.width() * (i + 1) / n - r.width() * i / n, r.height());
        else
            windows[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
    }
}

// Lines the minimised child windows up along the bottom of the area.
void arrangeIcons()
{
    QMdiArea* area = mdiArea();
    if (!area)
        return;
    int x = 0;
    const int bottom = area->viewport()->height();
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (!w->isMinimized())
            continue;
        // The icons stand on the lower edge, each starting where the one before it ended. They do
        // not wrap to a second row when the width runs out.
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

// Inverts the check of the 窗口 item and gives the bar the new state.
template <class Bar>
void toggleBar(const QString& itemCaption)
{
    QWidget* main = mainWidget();
    if (!main)
        return;
    // Takes the first bar of this type under the main window. The menu item is found by its full
    // caption, including the accelerator, so renaming the item breaks the link.
    Bar* bar = main->findChild<Bar*>();
    QAction* item = nullptr;
    for (QAction* a : main->findChildren<QAction*>())
        if (a->text() == itemCaption) {
            item = a;
            break;
        }
    // This value counts only when no menu item is found; the bar is then simply flipped.
    bool visible = bar ? !bar->isVisible() : true;
    if (item) {
        // The item is made checkable first so that its check mark can show. Its new check then
        // decides, and the bar follows it even if the two had drifted apart.
        item->setCheckable(true);
        item->setChecked(!item->isChecked());
        visible = item->isChecked();
    }
    if (bar)
        bar->setVisible(visible);
}

// The result is empty whether the manual was opened or not, so DispatchCommand reports Done in
// both cases.
QString openManual()
{
    // The manual lies in the installation folder, with POS_CONFIG.QB and the settings.
    const QString path = QDir::toNativeSeparators(InstallationFolder() + QLatin1Char('/') + kManualFile);
    if (!QFileInfo::exists(path)) {
        ui::MsgBox(QStringLiteral("操作手册文件［") + path + QStringLiteral("］不存在。"), ui::Buttons::Ok,
                   ui::Icon::Information, G().ProductName);
        return {};
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return {};
}

QString openPasswordDialog()
{
    // The record is shared by the whole program, so mode and title are set anew before the form is
    // built on it. What Mode holds once the form has closed is the command's result.
    PasswordArgs& args = PasswordArgsRecord();
    args.Mode = PasswordMode::ChangeOperator;
    args.Title = QStringLiteral("[") + G().OperatorName + QStringLiteral("]帐户登录密码修改：");
    frmPassWord form(args, mainWidget());
    ui::OpenFormModal(form, args.Mode);
    return args.Mode;
}

// Returns a fresh table on each call, so the registry can be reset or repaired from it. The keys
// must be canonical words, since they are inserted without conversion.
QHash<QString, CommandHandler> builtInHandlers()
{
    QHash<QString, CommandHandler> h;
    // Wraps a function without arguments or result into a handler that ignores the parameter and
    // answers an empty string.
    auto action = [](std::function<void()> f) {
        return [f](const QString&) {
            f();
            return QString();
        };
    };
    h.insert(kOperatorPassword, [](const QString&) { return openPasswordDialog(); });
    h.insert(QStringLiteral("层叠"), action([] {
                 if (QMdiArea* a = mdiArea()) a->cascadeSubWindows();
             }));
    h.insert(QStringLiteral("横向平铺"), action([] { tile(false); }));
    h.insert(QStringLiteral("纵向平铺"), action([] { tile(true); }));
    h.insert(QStringLiteral("排列图标"), action(arrangeIcons));
    h.insert(QStringLiteral("工具条"), action([] { toggleBar<QToolBar>(QStringLiteral("工具条(&O)")); }));
    h.insert(QStringLiteral("状态条"), action([] { toggleBar<QStatusBar>(QStringLiteral("状态条(&S)")); }));
    h.insert(QStringLiteral("操作手册"), [](const QString&) { return openManual(); });
    h.insert(QStringLiteral("关于"), action([] {
                 frmAbout about(mainWidget());
                 ui::ShowModal(about);
             }));
    h.insert(QStringLiteral("退出系统"), action([] {
                 if (QWidget* w = mainWidget()) w->close();
             }));
    return h;
}

// Created on first use, so modules can register their commands without depending on the order in
// which files are initialised.
QHash<QString, CommandHandler>& registry()
{
    static QHash<QString, CommandHandler> handlers = builtInHandlers();
    return handlers;
}

// The dispatcher's own refusals of a right.
QString refusalText(const QString& right)
{
    // The word table uses three rights: BF, HF and the one for the database connection, which
    // falls through to the last return.
    if (right == u"BF")
        return QStringLiteral("您无［帐套数据备份］权限！");
    if (right == u"HF")
        return QStringLiteral("您无［帐套数据恢复］权限！");
    return NoRightText(kDbConnection);
}

} // namespace

// The pointer refers to a row of the static table and stays valid while the program runs; null
// means an unknown word. The fallback under the desk word calls this function again with a word
// the table contains, so the recursion ends there.
const CommandWord* FindCommandWord(const QString& word)
{
    for (const CommandWord& w : CommandWords()) {
        if (w.word == word)
            return &w;
    }
    // The desk-property list is also asked for under the workstation's own desk word, which an
    // installation may leave empty ("类型设置").
    if (word == G().DeskWord + QStringLiteral("类型设置"))
        return FindCommandWord(QStringLiteral("手牌类型设置"));
    return nullptr;
}

const QVector<CommandWord>& CommandWords()
{
    static const QVector<CommandWord> words = buildWords();
    return words;
}

// Registering under an alias replaces the handler of its canonical word, so every spelling of a
// command shares one handler.
void RegisterCommand(const QString& word, CommandHandler handler) { registry().insert(canonicalOf(word), std::move(handler)); }
void UnregisterCommand(const QString& word) { registry().remove(canonicalOf(word)); }
// Drops all handlers added by other modules, while RestoreBuiltInCommands puts back the built-in
// ones and keeps the rest.
void ResetCommandRegistry() { registry() = builtInHandlers(); }

void RestoreBuiltInCommands()
{
    const QHash<QString, CommandHandler> builtIn = builtInHandlers();
    // Inserting overwrites, so a built-in command that was replaced or removed works again as
    // before.
    for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it)
        registry().insert(it.key(), it.value());
}

bool IsCommandConnected(const QString& word)
{
    const auto it = registry().constFind(canonicalOf(word));
    // An empty handler counts as not connected, which keeps DispatchCommand from calling it.
    return it != registry().cend() && *it;
}

QStringList ConnectedCommands()
{
    QStringList out;
    // Aliases are left out, so a command appears once under its canonical word, in the order of
    // the table.
    for (const CommandWord& w : CommandWords())
        if (w.word == w.canonical && IsCommandConnected(w.word))
            out.append(w.word);
    return out;
}

QStringList UnconnectedCommands()
{
    QStringList out;
    // The exact complement of ConnectedCommands: together the two lists hold each canonical word
    // once.
    for (const CommandWord& w : CommandWords())
        if (w.word == w.canonical && !IsCommandConnected(w.word))
            out.append(w.word);
    return out;
}

QString ReduceCommandWord(const QString& command)
{
    // Cuts a caption at its first bracket, so "关于(&A)" becomes "关于". Blanks are kept, because some
    // words of the table contain them.
    const qsizetype paren = command.indexOf(QLatin1Char('('));
    return paren < 0 ? command : command.left(paren);
}

QString NotProvidedText(const QString& word)
{
    // The word as read, without the blanks that pad a caption to its width ("商　　品").
    QString plain = word;
    // Both the wide and the ordinary blank are removed, for the message text only; look-ups use
    // the word with its blanks.
    plain.remove(QChar(0x3000)).remove(u' ');
    return QStringLiteral("“%1”功能尚未提供。").arg(plain);
}

// Reads the leading whole number of the text and drops the rest: " 405abc" gives "405" and "abc"
// gives "0".
QString ReportIdParameter(const QString& parameter)
{
    const QString text = parameter.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    // isDigit also accepts digits of other scripts, so the second test limits the run to ASCII.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    bool ok = false;
    // An empty run, a lone sign or a number too large for 64 bits fails to convert, and the answer
    // is then "0".
    const qint64 id = text.left(end).toLongLong(&ok);
    return QString::number(ok ? id : 0);
}

// One record for the whole program: what one caller leaves in it is still there for the next.
PasswordArgs& PasswordArgsRecord()
{
    static PasswordArgs args;
    return args;
}

DispatchOutcome DispatchCommand(const QString& command, const QString& parameter)
{
    const QString word = ReduceCommandWord(command);
    const CommandWord* entry = FindCommandWord(word);
    // An unknown word ends here without a message, unlike a known word that has no handler.
    if (!entry)
        return DispatchOutcome::Ignored;
    // From here on the canonical word is used, so the special cases below hold for the aliases
    // too.
    const QString& name = entry->canonical;

    // The right is checked before the handler, so an operator without it sees the refusal even if
    // the command is not provided. An empty right means that this function makes no check.
    if (!entry->right.isEmpty() && !HasRight(entry->right, G().OperatorRights)) {
        ui::MsgBox(refusalText(entry->right), ui::Buttons::Ok, ui::Icon::Information, G().ProductName);
        return DispatchOutcome::Refused;
    }
    // An open navigation page is only brought forward, without needing a handler. If none is open,
    // the word goes the normal way through the registry.
    if (name == kNavigation && NavigationForm()) {
        NavigationForm()->Activate();
        return DispatchOutcome::Done;
    }
    // Checked before the restore closes the account set: an unprovided tool must not leave it closed.
    if (!IsCommandConnected(name)) {
        ui::MsgBox(NotProvidedText(name), ui::Buttons::Ok, ui::Icon::Information, G().ProductName);
        return DispatchOutcome::NotProvided;
    }
    if (name == kRestore) {
        // Anything but Yes ends the command before a window is closed.
        if (ui::MsgBox(QStringLiteral("在恢复帐套数据前将关闭所有子窗口。\r\n是否继续？"), ui::Buttons::YesNo,
                       ui::Icon::Question, QStringLiteral("询问")) != ui::Answer::Yes)
            return DispatchOutcome::Refused;
        // A false answer from CloseAis also stops the restore, so the handler does not run.
        // Without a main form this step is skipped.
        if (MainForm() && !MainForm()->CloseAis())
            return DispatchOutcome::Refused;
    }

    // value returns a copy of the handler, so the running one stays intact even if it changes the
    // registry.
    const QString result = registry().value(name)(parameter);

    // The handler's result matters only here. After "OK" the settings are loaded first, because
    // the FInitFlag test must see the values of the account set just started. Every other result
    // is dropped, and the outcome is Done even if the user cancelled the form.
    if (name == kAisBegin && result == u"OK") {
        LoadAisSettings();
        if (GetAisSetting(QStringLiteral("FInitFlag")).toBool() && MainForm())
            MainForm()->OpenAis(G().AisCaption, G().AisDatabaseName);
    }
    return DispatchOutcome::Done;
}

} // namespace salon
