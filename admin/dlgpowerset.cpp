/*
 * Shows one system operator's rights as tick boxes and two lists, and writes them back as a single
 * text. A typed or picked code goes through validateCode, which fetches the operator, puts the
 * stored rights text in a hidden box and has showOperatorRights spread it over values_, the boxes
 * and the lists. From then on values_ is what user changes go into and what a save is built from;
 * the widgets only display it. The dialog is either browsing, when the operator can be changed, or
 * editing, when the rights can, and setRightsReadOnly is the one switch between the two.
 */
#include "dlgpowerset.h"

#include "masterlistargs.h"
#include <QCloseEvent>

#include "entryfields.h"
#include "globals.h"
#include "params.h"
#include "rightscatalogue.h"
#include "settings.h"
#include "uiseam.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace salon {
namespace {

const QString kTitle = QStringLiteral("权限设置");
const QString kLookupTitle = QStringLiteral("查找系统操作员");
// These two texts are both the list entries and what the code compares: a choice is stored as T
// when the current text equals kAllow, and rights are shown by setting one of them as the current
// text.
const QString kAllow = QStringLiteral("允许");
const QString kDeny = QStringLiteral("不允许");
const QString kCrLf = QStringLiteral("\r\n");
const QString kOperatorWork = QStringLiteral("系统操作员");

// found with an empty no is a valid state: it means that no operator is chosen, as opposed to a
// code that matched nothing.
struct OperatorRow {
    bool found = false;
    QString no, name, rights;
};

// An operator by code, else by alias. Throws DbError.
OperatorRow findOperator(const QString& typed)
{
    OperatorRow r;
    const QString code = typed.trimmed();
    // An emptied box is not an error. It yields a found row with blank fields, so the caller
    // clears the name and the rights without a message.
    if (code.isEmpty()) {
        r.found = true;
        return r;
    }
    Connection& c = AisConnection();
    // The code is tried before the alias, so if "12" is one operator's code and another's alias,
    // the code wins. When several operators share an alias, the one with the lowest FNo in the
    // query's order is used, because only the first row is read.
    Recordset rs = c.query(QStringLiteral("SELECT FNo, FName, 别名, 权限, 状态 FROM GY_SYSTEM WHERE FNo = ?"), {code});
    if (rs.isEmpty())
        rs = c.query(QStringLiteral("SELECT FNo, FName, 别名, 权限, 状态 FROM GY_SYSTEM WHERE 别名 = ? ORDER BY FNo"), {code});
    if (rs.isEmpty()) return r;
    r.found = true;
    r.no = rs.text(QStringLiteral("FNo"));
    r.name = rs.text(QStringLiteral("FName"));
    r.rights = rs.text(QStringLiteral("权限"));
    return r;
}

} // namespace

// One record for the whole program. It keeps its values between openings, so Page has to be set
// again before each one.
RightsArgsRecord& RightsArgs()
{
    static RightsArgsRecord args;
    return args;
}

// The controls have to exist before load() runs, since load() captions, unticks and locks them.
// The click filter's check passes while the dialog is not visible, so nothing is looked up before
// it is shown or after it is hidden.
dlgPowerSet::dlgPowerSet(RightsArgsRecord& args, QWidget* parent)
    : QDialog(parent), args_(args),
      refusals_(RefusedClickFilter::CheckAt::Leave, [this](QWidget*, QWidget*, Qt::FocusReason) { return !isVisible() || validateCode(); })
{
    buildControls();
    // Seeds a key for each code in the catalogue. showOperatorRights walks the keys of this map,
    // so a code without an entry here would not be read from the stored text.
    for (const QString& code : RightCodes()) values_.insert(code, QString());
    args_.Result = load() ? QString() : QStringLiteral("ERROR");
}

dlgPowerSet::~dlgPowerSet()
{
    // The operator box losing the focus as the window is taken down must not reach its check.
    if (txtOperator_[0]) txtOperator_[0]->removeEventFilter(this);
}

void dlgPowerSet::buildControls()
{
    setObjectName(QStringLiteral("dlgPowerSet"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(900, 470);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_->setGeometry(8, 8, 660, 28);
    // Without focus on the tabs, a click on one leaves the focus where it was, so changing pages
    // does not count as leaving the code box.
    tabs_->setFocusPolicy(Qt::NoFocus);
    for (const RightsTab& t : RightsTabs()) tabs_->addTab(t.caption);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged, and the pages do not exist yet.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { selectTab(i); });

    auto* area = new QWidget(this);
    area->setGeometry(8, 36, 660, 360);
    // The pages lie on top of each other and selectTab shows one at a time. A page's index in
    // pages_ is its RightsPage number, which the box placement and setAll depend on.
    for (int p = 0; p < RightsPage::Count; ++p) {
        auto* page = new QGroupBox(RightsPageTitle(p), area);
        page->setObjectName(QStringLiteral("Frame_%1").arg(p));
        page->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
        page->setGeometry(0, 0, 660, 360);
        page->hide();
        pages_.append(page);
    }
    auto* hiddenFrame = new QGroupBox(QStringLiteral("隐藏"), this);
    hiddenFrame->setObjectName(QStringLiteral("Frame_Hidden"));
    hiddenFrame->hide();

    auto* opFrame = new QGroupBox(QStringLiteral("操作员信息"), this);
    opFrame->setObjectName(QStringLiteral("Frame_Operator"));
    opFrame->setGeometry(680, 36, 210, 360);
    auto* l = new QLabel(QStringLiteral("编号："), opFrame);
    l->move(12, 32);
    // Box 0 takes the code or alias, box 1 shows the name, and box 2 stays hidden and holds the
    // rights text as last read or saved. That third box is what a cancelled edit is restored from.
    for (int i = 0; i < 3; ++i) {
        txtOperator_[i] = new QLineEdit(opFrame);
        txtOperator_[i]->setObjectName(QStringLiteral("txtOperator_%1").arg(i));
    }
    txtOperator_[0]->setGeometry(60, 28, 130, 24);
    txtOperator_[0]->installEventFilter(this);
    refusals_.watchBox(txtOperator_[0]);
    InstallEntryField(txtOperator_[0], {}, {}, 4);  // a code or an alias of at most 4 bytes
    // textEdited fires for typing but not for setText, so filling the box from a looked-up row
    // does not mark it as changed. Code that sets a new operator itself has to raise the flag by
    // hand.
    connect(txtOperator_[0], &QLineEdit::textEdited, this, [this] { codeChanged_ = true; });
    cmdOperator_ = new QPushButton(QStringLiteral(">>选择F3"), opFrame);
    cmdOperator_->setObjectName(QStringLiteral("CmdOperator"));
    cmdOperator_->setToolTip(QStringLiteral("打开系统操作员列表"));
    cmdOperator_->setGeometry(60, 58, 130, 26);
    // The editor has no default button: Enter presses only the button that has the focus.
    cmdOperator_->setAutoDefault(false);
    connect(cmdOperator_, &QPushButton::clicked, this, [this] { pickOperator(); });
    cmdOperator_->installEventFilter(this);
    refusals_.watchClicks(cmdOperator_);
    l = new QLabel(QStringLiteral("姓名："), opFrame);
    l->move(12, 96);
    txtOperator_[1]->setGeometry(60, 92, 130, 24);
    txtOperator_[1]->setReadOnly(true);
    InstallKeyFilter(txtOperator_[1], {});  // the locked name box keeps its colour with the focus
    txtOperator_[2]->setReadOnly(true);
    txtOperator_[2]->hide();
    const QString green = QStringLiteral("color: darkgreen; font-weight: bold;");
    l = new QLabel(QStringLiteral("运行权限设置："), opFrame);
    l->setStyleSheet(green);
    l->move(12, 140);
    l->adjustSize();
    QLabel* const runningLabel = l;
    l = new QLabel(QStringLiteral("运行前台程序："), opFrame);
    l->move(12, 206);
    l = new QLabel(QStringLiteral("运行后台程序："), opFrame);
    l->move(12, 246);
    pos_ = new QComboBox(opFrame);
    pos_->setObjectName(QStringLiteral("CboField_1"));
    pos_->setGeometry(110, 202, 80, 24);
    server_ = new QComboBox(opFrame);
    server_->setObjectName(QStringLiteral("CboField_2"));
    server_->setGeometry(110, 242, 80, 24);
    for (QComboBox* c : {pos_, server_}) {
        c->addItems({kAllow, kDeny});
        c->setCurrentIndex(-1);
        const QString code = c == pos_ ? QStringLiteral("POS") : QStringLiteral("SERVER");
        // activated comes from a user's choice, not from setCurrentText or setCurrentIndex, so
        // showing an operator's rights does not write back into values_.
        connect(c, &QComboBox::activated, this, [this, c, code] { values_[code] = c->currentText() == kAllow ? QStringLiteral("T") : QStringLiteral("F"); });
        // The editor sees a click before the list's lock takes the focus for it, so a click that
        // the code box refused stays held back here too.
        LockList(c, true);
        c->installEventFilter(this);
        refusals_.watchClicks(c);
    }

    // The boxes, column by column on their pages.
    int rowOf[12][3] = {};
    // 反结帐 stands beside 结帐 (the third box of the front-desk page), and 权限设置 alone beside
    // 页面设置 (the sixth of the system page's middle column).
    rowOf[RightsPage::FrontDesk][1] = 2;
    // The counter starts at 5, so the first box of this column lands at y = 26 + 5 * 26 = 156,
    // level with the sixth row beside it.
    rowOf[RightsPage::System][2] = 5;
    // The first row of the basic page starts with its label; the left column's boxes follow it.
    auto* goodsLabel = new QLabel(QStringLiteral("商品编码："), pages_[RightsPage::Basic]);
    goodsLabel->setObjectName(QStringLiteral("lblGoods"));
    const int goodsIndent = goodsLabel->fontMetrics().horizontalAdvance(goodsLabel->text()) + 6;
    goodsLabel->setGeometry(16, 26, goodsIndent, 24);
    const QVector<RightBox>& all = RightBoxes();
    for (int i = 0; i < all.size(); ++i) {
        const RightBox& b = all[i];
        QWidget* parent = b.page < RightsPage::Count ? pages_[b.page]
                        : b.page == RightsPage::Hidden ? static_cast<QWidget*>(hiddenFrame) : opFrame;
        auto* box = new QCheckBox(b.caption, parent);
        box->setObjectName(QStringLiteral("ChkField_%1").arg(i));
        // The code property ties a box to its entry in values_. Several boxes may carry the same
        // code, and the later loops find a box's right through this property, not through its
        // position.
        box->setProperty("code", b.code);
        if (b.page == RightsPage::Operator) {
            // "完全权限" stands beside its label.
            box->setStyleSheet(green);
            const QRect label = runningLabel->geometry();
            box->setGeometry(label.right() + 4, label.center().y() - 11, opFrame->width() - label.right() - 8, 24);
        } else {
            const int indent = b.page == RightsPage::Basic && b.column == 0 ? goodsIndent : 0;
            // The counter rises with each box placed, so the order of RightBoxes() is the order
            // down a column. The third box of column 1 without an indent sits at x = 16 + 215 =
            // 231, y = 26 + 2 * 26 = 78. Page numbers used here must stay below 12 and columns
            // below 3, the size of rowOf.
            box->setGeometry(16 + b.column * 215 + indent, 26 + rowOf[b.page][b.column]++ * 26, 210 - indent, 24);
        }
        if (b.red) box->setStyleSheet(QStringLiteral("color: red;"));
        if (b.hidden) box->hide();
        // clicked is emitted for the user's clicks and not for setChecked, so ticking the boxes
        // that share the code does not call this handler again.
        connect(box, &QCheckBox::clicked, this, [this, box, code = b.code](bool on) {
            values_[code] = on ? QStringLiteral("T") : QStringLiteral("F");
            // Boxes that share the code follow.
            for (QCheckBox* other : boxes_)
                if (other != box && other->property("code").toString() == code) other->setChecked(on);
        });
        boxes_.append(box);
    }

    const char* selectCaptions[2] = {"全选", "取消"};
    for (int i = 0; i < 2; ++i) {
        cmdSelect_[i] = new QPushButton(QString::fromUtf8(selectCaptions[i]), this);
        cmdSelect_[i]->setObjectName(QStringLiteral("CmdSelect_%1").arg(i));
        cmdSelect_[i]->setGeometry(8 + i * 90, 404, 80, 28);
        cmdSelect_[i]->setAutoDefault(false);
        connect(cmdSelect_[i], &QPushButton::clicked, this, [this, i] { setAll(i == 0); });
    }
    const char* captions[3] = {"修改", "取消", "关闭"};
    for (int i = 0; i < 3; ++i) {
        cmd_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        cmd_[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        cmd_[i]->setGeometry(630 + i * 88, 430, 80, 30);
        cmd_[i]->setAutoDefault(false);
        cmd_[i]->installEventFilter(this);
        refusals_.watchClicks(cmd_[i]);
    }
    connect(cmd_[0], &QPushButton::clicked, this, [this] { modifyOrSave(); });
    connect(cmd_[1], &QPushButton::clicked, this, [this] { cancelEdit(); });
    // Calls the base class directly, because this class's own reject() would only end the edit
    // while one is in progress. The button therefore closes the dialog in either state.
    connect(cmd_[2], &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

bool dlgPowerSet::load()
{
    // Kept in a member so that the account set stays in use for later lookups and saves, not just
    // for loading.
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) {
        showError(QStringLiteral("打开帐套数据库失败！"), use_->error());
        return false;
    }
    if (!HasRight(QStringLiteral("QXSZ"), G().OperatorRights)) {
        showError(NoRightText(kTitle));
        return false;
    }
    args_.Page = args_.Page.trimmed();
    try {
        loadReportTitles();
    } catch (const DbError& e) {
        showError(QStringLiteral("打开OUTINI表失败！"), e.description());
        return false;
    }
    // Read once here and kept while the dialog lives. In a closed period, setRightsReadOnly leaves
    // the boxes and lists locked even in editing.
    closedPeriod_ = variantBoolean(GetAisSetting(QStringLiteral("FClosingFlag")));
    // Browsing, with no operator chosen: every box unticked and both lists empty.
    setRightsReadOnly(true);
    for (QCheckBox* b : boxes_) b->setChecked(false);
    pos_->setCurrentIndex(-1);
    server_->setCurrentIndex(-1);
    bool ok = false;
    const int page = args_.Page.toInt(&ok);
    // Page counts from 1 and tabs from 0, so "3" opens tab 2. Text that is no number, "0", or a
    // number above the tab count is rewritten to "1".
    if (!ok || page < 1 || page > RightsTabs().size()) args_.Page = QStringLiteral("1");
    const int tab = args_.Page.toInt() - 1;
    // setCurrentIndex emits nothing when the index stays the same, so a tab that is already
    // current needs the direct call; otherwise its page would remain hidden.
    if (tabs_->currentIndex() == tab) selectTab(tab);
    else tabs_->setCurrentIndex(tab);
    return true;
}

void dlgPowerSet::loadReportTitles()
{
    const Recordset rs = AisConnection().query(
        QStringLiteral("SELECT ID, Example FROM OUTINI WHERE ID >= 100 AND ID <= 420 AND Node = ? ORDER BY ID"),
        {QStringLiteral("方案")});
    // The first row returned for an ID supplies its title; further rows with that ID are ignored.
    QMap<int, QString> titles;
    for (int i = 0; i < rs.rowCount(); ++i)
        if (!titles.contains(int(variantInteger(rs.at(i, QStringLiteral("ID"))))))
            titles.insert(int(variantInteger(rs.at(i, QStringLiteral("ID")))), variantText(rs.at(i, QStringLiteral("Example"))));
    for (QCheckBox* box : boxes_) {
        const int id = ReportIdOfCode(box->property("code").toString());
        // A negative id marks a code that is not a report's, and its box keeps the catalogue
        // caption. A report without a title row is labelled <未使用>.
        if (id >= 0) box->setText(titles.value(id, QStringLiteral("<未使用>")));
    }
}

// A page is found by its title containing the tab's caption, not by number, so tabs and pages may
// be ordered differently. Changing either text must keep that match, and the first matching page
// wins. currentPage_ then tells setAll which boxes to change.
void dlgPowerSet::selectTab(int tab)
{
    if (tab < 0 || tab >= RightsTabs().size()) return;
    const QString caption = RightsTabs()[tab].caption;
    for (QWidget* p : pages_) p->hide();
    for (int p = 0; p < pages_.size(); ++p)
        if (RightsPageTitle(p).contains(caption)) {
            pages_[p]->show();
            currentPage_ = p;
            break;
        }
}

// Locking the rights opens the operator box and its button, and the reverse. The operator thus
// cannot change during an edit, and a save goes to the one whose rights were loaded.
void dlgPowerSet::setRightsReadOnly(bool locked)
{
    editing_ = !locked;
    const bool boxesOn = !locked && !closedPeriod_;
    for (QCheckBox* b : boxes_) b->setEnabled(boxesOn);
    // The rule lists are locked, not disabled: they still take the focus and show their entry.
    LockList(pos_, !boxesOn);
    LockList(server_, !boxesOn);
    txtOperator_[0]->setReadOnly(!locked);
    cmdOperator_->setEnabled(locked);
    cmdSelect_[0]->setEnabled(!locked);
    cmdSelect_[1]->setEnabled(!locked);
    cmd_[0]->setText(locked ? QStringLiteral("修改") : QStringLiteral("保存"));
}

// Rebuilds values_ and the widgets from the hidden rights text, discarding unsaved changes. A code
// missing from the text counts as F, and a value other than T shows as not granted.
void dlgPowerSet::showOperatorRights()
{
    const QString stored = txtOperator_[2]->text();
    for (auto it = values_.begin(); it != values_.end(); ++it) it.value() = GetParam(stored, it.key(), QStringLiteral("F"), QStringLiteral(","));
    for (QCheckBox* b : boxes_) b->setChecked(values_.value(b->property("code").toString()) == u"T");
    pos_->setCurrentText(values_.value(QStringLiteral("POS")) == u"T" ? kAllow : kDeny);
    server_->setCurrentText(values_.value(QStringLiteral("SERVER")) == u"T" ? kAllow : kDeny);
    codeChanged_ = false;
}

// Returns true when the box is unchanged, was emptied, or names an operator. In the last case a
// typed alias is replaced by the operator's code, which is what a save uses.
bool dlgPowerSet::validateCode()
{
    if (!codeChanged_) return true;
    // Cleared before the lookup, so a further call arriving while an error message is up returns
    // at once and does not repeat the query and the message.
    codeChanged_ = false;
    OperatorRow row;
    try {
        row = findOperator(txtOperator_[0]->text());
        if (!row.found) showError(QStringLiteral("系统操作员不存在！"), {}, kLookupTitle);
    } catch (const DbError& e) {
        showError(e.description(), {}, kLookupTitle);
        // A failed query ends like an unknown code: the blank row clears the code, name and rights
        // below, and the result is false.
        row = OperatorRow{};
    }
    txtOperator_[0]->setText(row.no);
    txtOperator_[1]->setText(row.name);
    txtOperator_[2]->setText(row.rights);
    showOperatorRights();
    if (!row.found) {
        // A code that found nobody: every box off and both lists on 不允许.
        pos_->setCurrentText(kDeny);
        server_->setCurrentText(kDeny);
        txtOperator_[0]->setFocus();
    }
    return row.found;
}

void dlgPowerSet::pickOperator()
{
    if (editing_) return;
    // The master-data list of the operators; its answer is the row current when it closed.
    MasterListArgs& list = MasterListArgsRecord();
    list.Kind = QStringLiteral("GY_SYSTEM");
    list.Mode = QStringLiteral("获取编码");
    // Pick1 works both ways: it carries the present code into the list and the chosen one back.
    list.Pick1 = txtOperator_[0]->text().trimmed();
    list.Result.clear();
    OpenMasterList(list, this);
    txtOperator_[0]->setText(list.Pick1);
    // setText does not raise this flag, and without it validateCode would return before looking up
    // the picked operator.
    codeChanged_ = true;
    validateCode();
}

// Changes only boxes whose parent is the page on show; those in the operator and hidden frames and
// the two lists keep their state. values_ is written here as well, because setChecked does not
// trigger the click handler.
void dlgPowerSet::setAll(bool granted)
{
    if (!editing_ || closedPeriod_) return;
    for (QCheckBox* b : boxes_) {
        if (b->parentWidget() != pages_[currentPage_]) continue;
        b->setChecked(granted);
        values_[b->property("code").toString()] = granted ? QStringLiteral("T") : QStringLiteral("F");
    }
}

// The same button starts an edit and, during one, saves it.
void dlgPowerSet::modifyOrSave()
{
    if (!editing_) {
        if (codeChanged_ && !validateCode()) return;
        // A refused code leaves the box empty with its flag cleared, so a second press passes the
        // check above and is stopped here.
        if (txtOperator_[0]->text().trimmed().isEmpty()) {
            showError(QStringLiteral("没有选择操作员！"));
            return;
        }
        setRightsReadOnly(false);
        return;
    }
    const QString rights = BuildRightsString(values_);
    const QString error = SaveOperatorRights(AisConnection(), txtOperator_[0]->text().trimmed(), rights);
    if (!error.isEmpty()) {
        // The dialog stays in editing after a failed save, with values_ untouched, so the user can
        // try again or cancel.
        showError(QStringLiteral("更新系统操作员权限失败！"), error);
        return;
    }
    // The hidden box must follow the save, or the next cancelled edit would bring back the rights
    // from before it.
    txtOperator_[2]->setText(rights);
    setRightsReadOnly(true);
}

// Restores from the hidden box without asking the database, so the rights shown are those last
// read or saved in this dialog.
void dlgPowerSet::cancelEdit()
{
    setRightsReadOnly(true);
    showOperatorRights();
}

// QDialog's own handler would go through reject(), which only cancels the edit while editing;
// done() avoids that.
void dlgPowerSet::closeEvent(QCloseEvent* event)
{
    // The close box closes the editor at once, while editing too; unsaved changes are lost.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

// Escape arrives here through QDialog: during an edit the first press cancels it and a second one
// closes the dialog.
void dlgPowerSet::reject()
{
    if (editing_) cancelEdit();
    else QDialog::reject();
}

void dlgPowerSet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // The remainder wraps from the last tab back to the first.
        tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

bool dlgPowerSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtOperator_[0] && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // With the shift key Enter does nothing, and Down and Up are the box's own.
        if (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier) return enter || QDialog::eventFilter(watched, event);
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
            // The key is consumed whether or not the code is accepted, so Enter does not go on to
            // the dialog and the arrows do not move the focus.
            validateCode();
            return true;
        }
    }
    if ((watched == pos_ || watched == server_) && event->type() == QEvent::KeyPress) {
        // The rule lists step with Left and Right, pass Backspace and Delete, and take no other key;
        // Ctrl+Tab goes to the editor (the list would take it for itself).
        auto* list = static_cast<QComboBox*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab && static_cast<QKeyEvent*>(event)->modifiers() == Qt::ControlModifier) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // From entry 0, Left gives -1 and is refused, while Right gives 1; from entry 1, Right
            // gives 2, the count, and is refused. An empty list selection is -1, so Right picks
            // entry 0.
            const int next = list->currentIndex() + (key == Qt::Key_Left ? -1 : 1);
            if (!isLocked(list) && next >= 0 && next < list->count()) {
                list->setCurrentIndex(next);
                // setCurrentIndex does not emit activated, and that signal's handler is what
                // stores the choice in values_.
                Q_EMIT list->activated(next);
            }
            return true;
        }
        // True swallows the key, so typing a letter cannot jump to another entry. Escape and the
        // Tab keys pass, to keep cancelling and focus movement working.
        return !(key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Escape || key == Qt::Key_Tab ||
                 key == Qt::Key_Backtab);
    }
    return QDialog::eventFilter(watched, event);
}

void dlgPowerSet::showError(const QString& text, const QString& errorText, const QString& title)
{
    ui::MsgBox(text + kCrLf + errorText, ui::Buttons::Ok, ui::Icon::Critical, title.isEmpty() ? kTitle : title);
}

// The constructor already loads the dialog, so Result holds the outcome by the time it is handed
// to OpenFormModal. The cleared Page makes load() open the first tab.
QString OpenRightsEditor(QWidget* parent)
{
    RightsArgsRecord& args = RightsArgs();
    args.Page.clear();
    dlgPowerSet editor(args, parent);
    ui::OpenFormModal(editor, args.Result);
    return args.Result;
}

} // namespace salon
