/*
 * Edits a sold card together with its member in one modal dialog. Typing marks a box as changed,
 * and leaving it, by mouse or by key, runs validate and checkBox once; for the card number that
 * reads the card through ReadCard and then its member through FindClient. The member's stored
 * columns wait in record_ while the boxes show some of them, and SaveBill lays the boxes over that
 * copy before handing everything to SaveMemberCard. Two hidden boxes carry the type number and the
 * sex beside their lists, so code that moves a list must keep its box in step. The database is
 * opened in the constructor and closed in the destructor.
 */
#include "frmcardedit.h"

#include "aisconnection.h"
#include "billform.h"
#include "carddata.h"
#include "cardseams.h"
#include "cardswipe.h"
#include "entryfields.h"
#include "focuscodes.h"
#include "globals.h"
#include "params.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

namespace salon::cards {

// Builds the controls, links the focus order, then opens the database, checks the right and fills
// the type list. A failure in opening or in the right sets Result to "ERROR" and returns early,
// before the form has its size and before ClearBill has run.
FrmCardEdit::FrmCardEdit(MemberEditArgs& args, QWidget* parent)
    : QDialog(parent), args_(args), refusals_(RefusedClickFilter::CheckAt::Leave, [this](QWidget* box, QWidget*, Qt::FocusReason) {
          // An untouched box may be left without a check. For a changed one, the box's number is
          // looked up backwards in fields_; a widget not in the table gives -1, for which field()
          // returns null and validate lets the focus go.
          return !box->property("changed").toBool() || validate(fields_.key(static_cast<QLineEdit*>(box), -1));
      })
{
    setObjectName(QStringLiteral("FrmCardEdit"));
    setWindowTitle(QStringLiteral("会员资料"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette back = palette();
    back.setColor(QPalette::Window, fromBgr(0xEEFFFD));
    setPalette(back);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("会员资料"), this);
    title->setObjectName(QStringLiteral("LblBillName"));
    QFont tf = title->font();
    tf.setFamily(QStringLiteral("宋体"));
    tf.setPointSize(18);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    // The boxes stand in one frame, the function flags in a second one below it.
    auto* boxFrame = new QGroupBox(this);
    auto* grid = new QGridLayout(boxFrame);
    // Makes one entry box and files it in fields_ under its number. That number is the box's
    // identity everywhere else: field(), the cases of checkBox and the loops over 0 to 12 all
    // depend on it, so no number in that range may be left out.
    auto box = [&](int index, int max) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QStringLiteral("txtField_") + QString::number(index));
        InstallEntryField(b, {}, {}, max);
        fields_[index] = b;
        return b;
    };
    auto label = [&](const char* text, int row, int col) { grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, col); };
    label("会员卡号：", 0, 0);
    grid->addWidget(box(0, 10), 0, 1);
    setFieldTag(field(0), DigitsOnlyTag);
    label("卡片类型：", 1, 0);
    types_ = new QComboBox(this);
    types_->setObjectName(QStringLiteral("Combo_0"));
    grid->addWidget(types_, 1, 1);
    label("开始日期：", 2, 0);
    grid->addWidget(box(11, 10), 2, 1);
    label("结束日期：", 3, 0);
    grid->addWidget(box(12, 10), 3, 1);
    label("介 绍 人：", 4, 0);
    grid->addWidget(box(3, 10), 4, 1);
    label("卡片说明：", 5, 0);
    grid->addWidget(box(2, 50), 5, 1);
    label("会员编号：", 0, 2);
    auto* memberRow = new QHBoxLayout;
    memberRow->addWidget(box(8, 10));
    auto* pick = new QPushButton(QStringLiteral("会员[F3]"), this);
    pick->setObjectName(QStringLiteral("Cmd_2"));
    pick->setToolTip(QStringLiteral("浏览会员资料"));
    memberRow->addWidget(pick);
    grid->addLayout(memberRow, 0, 3);
    label("会员姓名：", 1, 2);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(box(1, 20));
    newMark_ = new QLabel(QStringLiteral("[新会员]"), this);
    newMark_->setObjectName(QStringLiteral("LabClientAdd"));
    newMark_->setStyleSheet(QStringLiteral("color: red; font-family: 宋体; font-size: 9pt; font-weight: bold;"));
    nameRow->addWidget(newMark_);
    grid->addLayout(nameRow, 1, 3);
    label("出生日期：", 2, 2);
    grid->addWidget(box(9, 10), 2, 3);
    label("性别：", 3, 2);
    sex_ = new QComboBox(this);
    sex_->setObjectName(QStringLiteral("Combo_1"));
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    grid->addWidget(sex_, 3, 3);
    label("电    话：", 4, 2);
    grid->addWidget(box(5, 20), 4, 3);
    label("手    机：", 5, 2);
    grid->addWidget(box(6, 15), 5, 3);
    label("概    况：", 6, 2);
    auto* moreRow = new QHBoxLayout;
    moreRow->addWidget(box(7, 50));
    auto* more = new QPushButton(QStringLiteral("更多..."), this);
    more->setObjectName(QStringLiteral("Cmd_3"));
    more->setToolTip(QStringLiteral("浏览会员资料"));
    moreRow->addWidget(more);
    grid->addLayout(moreRow, 6, 3);
    QFont numberFont(QStringLiteral("Arial"));
    numberFont.setBold(true);
    for (int i : {0, 3}) field(i)->setFont(numberFont);
    // The birthday and the validity dates take the characters of a date only.
    for (int i : {9, 11, 12}) setFieldTag(field(i), QStringLiteral("7"));
    // Boxes 4 and 10 are never seen, but SaveBill takes the sex and the type number from them and
    // not from the lists. They stand in no layout and get no focus codes.
    box(4, 20)->hide();
    box(10, 10)->hide();
    outer->addWidget(boxFrame);

    auto* bottom = new QHBoxLayout;
    auto* flagFrame = new QGroupBox(this);
    auto* flags = new QHBoxLayout(flagFrame);
    const struct {
        int index;
        const char* caption;
    } checks[] = {{0, "储值："}, {1, "积分："}, {2, "折扣："}, {4, "计次："}, {5, "消费储值："}};
    for (const auto& c : checks) {
        auto* b = new QCheckBox(QString::fromUtf8(c.caption), this);
        b->setObjectName(QStringLiteral("chkField_") + QString::number(c.index));
        // The keys are 0, 1, 2, 4 and 5, without a 3. Reading checks_[3] with brackets would
        // insert a null pointer, which the loops over checks_ would then follow.
        checks_[c.index] = b;
        flags->addWidget(b);
    }
    bottom->addWidget(flagFrame);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Cmd_1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Cmd_0"));
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter in a box would
    // then press one of them. Here Enter has to move the focus instead.
    for (QPushButton* b : {pick, more, ok, cancel}) b->setAutoDefault(false);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    outer->addLayout(bottom);

    // The keyboard order: Enter and Down go to the first code, Up to the second.
    const struct {
        QWidget* control;
        int next, prev;
    } codes[] = {{field(0), 500, -1},    {types_, 11, 0},       {field(11), 12, 500},   {field(12), 3, 11},
                 {field(3), 2, 12},      {field(2), 8, 3},      {field(8), 1, 2},       {field(1), 9, 8},
                 {field(9), 501, 1},     {sex_, 5, 9},          {field(5), 6, 501},     {field(6), 7, 5},
                 {field(7), 800, 6},     {checks_[0], 801, 7},  {checks_[1], 802, 800}, {checks_[2], 804, 801},
                 {checks_[4], 805, 802}, {checks_[5], 22, 804}, {ok, 703, 11},          {cancel, -1, 703},
                 {pick, 6, 600},         {more, 6, 600}};
    // Every control in the table gets its codes, this dialog as event filter for the keys, and the
    // check on leaving. Text boxes are watched for the focus going out, the other controls for
    // clicks. The table takes its entries from checks_ and fields_, so it must come after all
    // controls are made.
    for (const auto& c : codes) {
        billform::SetFocusCodes(c.control, c.next, c.prev);
        c.control->installEventFilter(this);
        if (qobject_cast<QLineEdit*>(c.control)) refusals_.watchBox(c.control);
        else refusals_.watchClicks(c.control);
    }
    for (QCheckBox* b : std::as_const(checks_))
        b->setStyleSheet(QStringLiteral("QCheckBox:focus { background-color: #9bbbe6; }"));
    // textEdited is emitted for the user's typing only, not for setText. Filling boxes from a card
    // or member therefore never marks them as changed and sets off no further lookup.
    for (QLineEdit* b : std::as_const(fields_))
        connect(b, &QLineEdit::textEdited, this, [b] { b->setProperty("changed", true); });
    // activated comes only from the user's choice, while setCurrentIndex in code does not raise
    // it. Thus ReadCard can show a card's type without typeChosen replacing the card's own flags
    // by those of the type.
    connect(types_, &QComboBox::activated, this, &FrmCardEdit::typeChosen);
    // Unlike activated, this signal also follows changes made in code. Whoever sets both the list
    // and box 4 must set the list first, as showSex does.
    connect(sex_, &QComboBox::currentTextChanged, this, [this](const QString& t) { field(4)->setText(t); });
    connect(pick, &QPushButton::clicked, this, &FrmCardEdit::pickMember);
    connect(more, &QPushButton::clicked, this, &FrmCardEdit::moreMember);
    // The form is emptied only after a successful save; after a refused or failed one the entries
    // stay for correction.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SaveBill()) ClearBill();
    });
    connect(cancel, &QPushButton::clicked, this, &FrmCardEdit::reject);

    QString error;
    if (const QString e = OpenAisDb(false); !e.isEmpty()) {
        error = QStringLiteral("打开帐套数据库失败！\r\n") + e;
    } else {
        // Set as soon as the database is open, before the right is checked, so the destructor also
        // closes it when the right is missing.
        open_ = true;
        if (!HasRight(QStringLiteral("KXG"), G().OperatorRights)) error = NoRightText(QStringLiteral("会员卡修改"));
    }
    if (error.isEmpty()) {
        try {
            Recordset rs = ReadCardTypes(AisConnection());
            for (int i = 0; i < rs.rowCount(); ++i) {
                rs.setPosition(i);
                // The type number fills exactly three places before the bar, so it can be cut out
                // again with left(3) and trimmed. Number "01" becomes "01 |" plus the name, and
                // comes back as "01". ReadCard and typeChosen both rely on this layout.
                types_->addItem(rs.text(QStringLiteral("FCardTypeNo")).left(3).leftJustified(3, u' ') + u'|'
                                + rs.text(QStringLiteral("FCardType")));
            }
        } catch (const DbError&) {
            // A failing read ends the list where it stands; the form opens all the same.
        }
    }
    if (!error.isEmpty()) {
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    setFixedSize(614, 326);  // 9210 × 4890 twips
    args_.Result = args_.Result.trimmed().toUpper();
    const int len = billform::CardNumberLength();
    // The limit of the card number comes from the configured card length and is counted in bytes.
    setMaxBytes(field(0), len);
    ClearBill();
}

FrmCardEdit::~FrmCardEdit()
{
    // Closes only what the constructor opened; after a failed opening there is nothing to close.
    if (open_) CloseAisDb(true);
}

// Switches between a member already on file and one to be created by the save. The introducer can
// be entered only for a new member, and the mark beside the name also stays hidden while markAway_
// says the card has a member.
void FrmCardEdit::setNewMember(bool on)
{
    newMember_ = on;
    newMark_->setVisible(on && !markAway_);
    field(3)->setEnabled(on);
}

// Empties the form for the next card, at opening and after each successful save. record_ is set
// back to 17 empty entries and not to an empty list, because FindClient, moreMember and SaveBill
// assign its slots by index.
void FrmCardEdit::ClearBill()
{
    for (int i = 0; i <= 12; ++i) field(i)->clear();
    sex_->setCurrentIndex(-1);
    types_->setCurrentIndex(-1);
    for (QCheckBox* b : std::as_const(checks_)) b->setChecked(false);
    record_ = QStringList(17);
    setNewMember(false);
    field(0)->setFocus();
}

// Only the mode "UPDATE" touches the form; with another mode the card is just looked up, as for
// the introducer. memberNo is not written for a blank number or an uninitialised card, so the
// caller should pass in an empty string.
QString FrmCardEdit::ReadCard(const QString& cardNo, QString& memberNo, const QString& mode)
{
    const bool update = mode == u"UPDATE";
    // Takes the card's data off the form when there is no usable card: type number, validity
    // dates, note, type and flags. The card number itself is left to the caller.
    auto emptyCard = [&] {
        if (!update) return;
        for (int i : {10, 11, 12, 2}) field(i)->clear();
        types_->setCurrentIndex(-1);
        for (QCheckBox* b : std::as_const(checks_)) b->setChecked(false);
    };
    if (cardNo.trimmed().isEmpty()) {
        emptyCard();
        return {};
    }
    Recordset row;
    const CardLookup lookup = LookUpCard(AisConnection(), cardNo.trimmed(), &row);
    if (lookup == CardLookup::NotInitialised) {
        emptyCard();
        return QStringLiteral("%NOINIT%");
    }
    memberNo = row.text(QStringLiteral("FClientNo"));
    // A card still for sale has a row but no sale yet, so it is reported apart from an
    // uninitialised one and its data are not shown.
    if (row.text(QStringLiteral("FCardState")) == CardState::ForSale) {
        emptyCard();
        return QStringLiteral("%INIT%");
    }
    if (update) {
        field(11)->setText(row.text(QStringLiteral("FBeginDate")));
        field(12)->setText(row.text(QStringLiteral("FEndDate")));
        field(10)->setText(row.text(QStringLiteral("FCardTypeNo")));
        // Finds the list entry by the number in its first three places: for type "01" the entry
        // text starts with "01 ", which is trimmed before comparing.
        for (int i = 0; i < types_->count(); ++i)
            if (types_->itemText(i).left(3).trimmed() == field(10)->text()) {
                types_->setCurrentIndex(i);
                break;
            }
        // The array is indexed by check box number, and the null in place 3 stands for the number
        // that has no box. The loop leaves it out; both must change together when a flag is added.
        const char* flags[] = {"FAddFlag", "FSumMarkFlag", "FRebateFlag", nullptr, "FCountFlag", "FConsumeAddFlag"};
        for (int i : {0, 1, 2, 4, 5}) checks_[i]->setChecked(row.boolean(QString::fromLatin1(flags[i])));
        field(2)->setText(row.text(QStringLiteral("FCardNote")));
        // A card with a member keeps it here (locked, out of the tab order); the picker may still move
        // it to another member.
        // ... and wears the window's colour then; without a member it has the system's.
        field(8)->setReadOnly(!memberNo.isEmpty());
        field(8)->setFocusPolicy(memberNo.isEmpty() ? Qt::StrongFocus : Qt::ClickFocus);
        QPalette p = field(8)->palette();
        p.setColor(QPalette::Base, memberNo.isEmpty() ? QApplication::palette().color(QPalette::Base) : fromBgr(0xEEFFFD));
        field(8)->setPalette(p);
        // "[新会员]" stands beside the name only while the card has no member.
        markAway_ = !memberNo.isEmpty();
        newMark_->setVisible(newMember_ && !markAway_);
    }
    return QStringLiteral("%SEND%") + row.text(QStringLiteral("FClientName"));
}

// Loads a member into the boxes, record_ and level_. A blank key counts as success and empties
// them, so a card without a member is not an error. An unknown number empties them too but returns
// false, which callers use to offer a new member. After a failed query the boxes and the record
// stay as they were.
bool FrmCardEdit::FindClient(const QString& key)
{
    auto empty = [&] {
        for (int i : {8, 1, 9, 4, 5, 6, 7}) field(i)->clear();
        sex_->setCurrentIndex(-1);
        record_ = QStringList(17);
        level_.clear();
    };
    // The member boxes so filled or emptied count as unchanged: leaving them checks nothing again.
    auto unchanged = [this] {
        for (int i : {8, 1, 9, 4, 5, 6, 7}) field(i)->setProperty("changed", false);
    };
    if (key.trimmed().isEmpty()) {
        empty();
        unchanged();
        return true;
    }
    Recordset rs;
    try {
        rs = AisConnection().query(QStringLiteral("SELECT * FROM Client WHERE FClientNo = ?"), {key.trimmed()});
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (rs.isEmpty()) {
        empty();
        unchanged();
        return false;
    }
    // The order of these names is the slot order of record_: the name is 1, the sex 7, the
    // birthday 8, FMember 12. moreMember and SaveBill use the same slot numbers, so a column moved
    // here would be written back into another one.
    const char* columns[] = {"FClientNo", "FClientName", "FTel", "FMt", "FFax", "FManager", "FType", "FSex", "FBirthday",
                             "FLevelName", "FOpenDate", "FAddress", "FMember", "FTotalCount", "FTotalConsume"};
    // The boxes show the member as stored (the save trims them); the other values are written back
    // by the save exactly as they are stored.
    for (int i = 0; i < 15; ++i) record_[i] = rs.text(QString::fromLatin1(columns[i]));
    record_[15] = rs.boolean(QStringLiteral("FJZFlag")) ? QStringLiteral("Yes") : QString();
    record_[16] = rs.text(QStringLiteral("FNote"));
    level_ = rs.text(QStringLiteral("FLevel"));
    field(8)->setText(record_[0]);
    field(1)->setText(record_[1]);
    field(9)->setText(record_[8]);
    showSex(record_[7]);
    field(5)->setText(record_[2]);
    field(6)->setText(record_[3]);
    field(7)->setText(record_[12]);
    unchanged();
    return true;
}

// Box 4 takes the member's sex and the list shows it (blanks aside); a word that is no item of the
// list leaves none chosen.
void FrmCardEdit::showSex(const QString& sex)
{
    // The list has to move first: its change signal writes the list's text into box 4. The next
    // line then puts the stored word there, so a word unknown to the list, which gives index -1
    // and an empty text, is still kept for the save.
    sex_->setCurrentIndex(sex_->findText(sex.trimmed()));
    field(4)->setText(sex);
}

// Takes over the number of the chosen type and sets the flags to that type's defaults, dropping
// those set by hand before. With no choice the number is empty and the flags stay off, and
// SaveBill then refuses the card.
void FrmCardEdit::typeChosen()
{
    field(10)->setText(types_->currentIndex() < 0 ? QString() : types_->currentText().left(3).trimmed());
    for (QCheckBox* b : std::as_const(checks_)) b->setChecked(false);
    if (field(10)->text().isEmpty()) return;
    Recordset rs = ReadCardTypeRow(AisConnection(), field(10)->text());
    if (rs.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有此类型！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    const char* flags[] = {"FAddFlag", "FSumMarkFlag", "FRebateFlag", nullptr, "FCountFlag", "FConsumeAddFlag"};
    for (int i : {0, 1, 2, 4, 5}) checks_[i]->setChecked(rs.boolean(QString::fromLatin1(flags[i])));
}

// Checks a box once per change. A box number without a box, and a box not changed since its last
// check, pass at once.
bool FrmCardEdit::validate(int index)
{
    QLineEdit* box = field(index);
    if (!box || !box->property("changed").toBool()) return true;
    // The mark is taken off before the check, so that a second call for the same box during it,
    // while a message is open for instance, passes at once and does not repeat the lookup.
    box->setProperty("changed", false);
    const bool ok = checkBox(index, box);
    // A box that failed is checked again when it is next left.
    if (!ok) box->setProperty("changed", true);
    return ok;
}

// Holds the rule of each box; false keeps the focus in it. The rules may rewrite the box and fill
// others, and boxes without a rule of their own always pass.
bool FrmCardEdit::checkBox(int index, QLineEdit* box)
{
    switch (index) {
    case 0: {
        box->setText(billform::PadCardNumber(box->text()));
        QString member;
        // The card is read first because it supplies the member number for FindClient below. An
        // empty number also goes this way: ReadCard clears the card's boxes, member stays empty,
        // and FindClient clears the member's boxes.
        const QString r = ReadCard(box->text(), member, QStringLiteral("UPDATE"));
        bool ok = true;
        if (r == u"%INIT%" || r.contains(QStringLiteral("%NOINIT%"))) {
            ui::MsgBox(r == u"%INIT%" ? QStringLiteral("此卡没有销售！") : QStringLiteral("此卡没有初始化！"), ui::Buttons::Ok,
                       ui::Icon::Information);
            box->clear();
            ok = false;
        }
        // The member number the card read gave back (empty when no card was found).
        if (FindClient(member)) {
            setNewMember(false);
        } else {
            QString ignored;
            // The card names a member who could not be loaded. Reading a blank card number is used
            // here to empty the card's boxes; the number in box 0 stays, and the result remains
            // that of the card check.
            ReadCard(QString(), ignored, QStringLiteral("UPDATE"));
            ui::MsgBox(QStringLiteral("会员不存在！"), ui::Buttons::Ok, ui::Icon::Information);
        }
        return ok;
    }
    case 3: {
        box->setText(billform::PadCardNumber(box->text()));
        QString member;
        // The introducer's card is looked up without filling the form, since the boxes belong to
        // the card being edited. It must be initialised and sold; a blank number returns an empty
        // text and passes.
        const QString r = ReadCard(box->text(), member, QStringLiteral("NOUPDATE"));
        if (r == u"%INIT%" || r.contains(QStringLiteral("%NOINIT%"))) {
            ui::MsgBox(r == u"%INIT%" ? QStringLiteral("此卡没有销售！") : QStringLiteral("此卡没有初始化！"), ui::Buttons::Ok,
                       ui::Icon::Information);
            box->clear();
            return false;
        }
        return true;
    }
    case 8: {
        const QString typed = box->text().trimmed();
        const bool found = FindClient(typed);
        // FindClient has emptied the member boxes, the number included, so the typed number is put
        // back. It then serves as the number of the new member, whose other boxes start empty.
        if (!found) box->setText(typed);
        setNewMember(!found);
        return true;
    }
    case 9:
    case 11:
    case 12:
        // A birthday of blanks is empty; a validity date of blanks is no date.
        return index == 9 ? billform::ValidateOptionalDate(box, QStringLiteral("输入出生日期无效。"))
                          : billform::ValidateOptionalDate(box, QStringLiteral("输入单据日期无效。"), false);
    default:
        return true;
    }
}

// Checks a text box before the focus moves on; a failing one keeps it. As a passed check takes off
// the changed mark, the check on leaving finds nothing more to do when the focus then goes.
void FrmCardEdit::KeyNav(QWidget* control, const QString& direction)
{
    if (auto* box = qobject_cast<QLineEdit*>(control); box && !validate(fields_.key(box, -1))) return;
    billform::FollowFocusCodes(this, control, direction);
}

// The lists take no typing: Backspace and Delete clear the choice, Left and Right move it (each as
// a click of the list), every other key is dropped.
bool FrmCardEdit::listKey(QComboBox* list, const QKeyEvent* key)
{
    int index = list->currentIndex();
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        index = -1;
        break;
    case Qt::Key_Left:
        // With nothing chosen (-1), Left and Right both give the first entry, 0. At the ends the
        // index stays put, and in an empty list Right stays at -1.
        index = std::max(0, index - 1);
        break;
    case Qt::Key_Right:
        index = std::min(list->count() - 1, index + 1);
        break;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return true;
    }
    list->setCurrentIndex(index);
    // Moving the list in code raises no activated, so typeChosen has to be called here. It also
    // runs when the index did not move, which sets the flags to the type's defaults again.
    if (list == types_) typeChosen();
    else field(4)->setText(list->currentText());
    return true;
}

// Handles the keys of all controls in the focus table before the controls see them. Function keys
// are taken first and work with modifiers too; Enter, Down and Up move the focus only without
// modifiers. Returning true ends the event here.
bool FrmCardEdit::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* control = billform::FocusCodeControl(this, watched);
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        switch (e->key()) {
        case Qt::Key_F1:
            ui::MsgBox(QStringLiteral("F1       帮助   \n\rF2       存盘\n\rF3       会员资料\n\r"), ui::Buttons::Ok,
                       ui::Icon::Information, QStringLiteral("帮助"));
            return true;
        case Qt::Key_F2:
            if (SaveBill()) ClearBill();
            return true;
        case Qt::Key_F3:
            // The key follows the state of the button: when that is disabled or hidden, F3 is
            // swallowed without effect.
            if (QPushButton* pick = findChild<QPushButton*>(QStringLiteral("Cmd_2")); pick->isEnabled() && pick->isVisible())
                pickMember();
            return true;
        default:
            break;
        }
        if (billform::NoKeyModifiers(e)) {
            switch (e->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                KeyNav(control, QStringLiteral("ENTER"));
                return true;
            case Qt::Key_Down:
                KeyNav(control, QStringLiteral("DOWN"));
                return true;
            case Qt::Key_Up:
                KeyNav(control, QStringLiteral("UP"));
                return true;
            default:
                break;
            }
        }
        // Lists come last, so Enter, Up and Down have already moved the focus and do not scroll
        // the choice. With a modifier those keys arrive here and are dropped by listKey.
        if (auto* list = qobject_cast<QComboBox*>(control)) return listKey(list, e);
    }
    return false;
}

// Lets the user pick a member from the list, which is given the card number, name and member
// number now on the form. A result containing "ERROR" changes nothing; otherwise the picked number
// is loaded as if it had been typed into box 8.
void FrmCardEdit::pickMember()
{
    MasterListArgs list{QStringLiteral("MMVIP"), QString(), QStringLiteral("获取编码"), field(0)->text(), field(1)->text(),
                        field(8)->text()};
    OpenMasterList(list, this);
    if (list.Result.contains(QStringLiteral("ERROR"))) return;
    setNewMember(!FindClient(list.Pick3));
}

// Edits the whole member record in the record dialog. The boxes are copied into record_ first, so
// that the dialog starts from what is on the screen and not from what was loaded.
void FrmCardEdit::moreMember()
{
    // The member kind of the record dialog lays out the note at 15 and the level number at 16; the
    // on-account flag is not shown there and is kept as it was.
    record_[0] = field(8)->text();
    record_[1] = field(1)->text();
    record_[2] = field(5)->text();
    record_[3] = field(6)->text();
    record_[7] = field(4)->text();
    record_[8] = field(9)->text();
    record_[12] = field(7)->text();
    RecordDialogArgs dlg{QStringLiteral("修改"), QStringLiteral("MMCLIENT"), QString(), QString(), QStringLiteral("Y"), record_};
    dlg.Values[15] = record_[16];
    dlg.Values[16] = level_;
    OpenRecordDialog(dlg, this);
    if (dlg.Kind.contains(QStringLiteral("CANCEL")) || dlg.Kind.contains(QStringLiteral("ERROR"))) return;
    // Slots 13 to 15, the two totals and the on-account flag, are not taken back, as slot 15 of
    // the dialog holds the note. value() gives an empty text should the dialog return a shorter
    // list.
    for (int i = 0; i < 13; ++i) record_[i] = dlg.Values.value(i);
    record_[16] = dlg.Values.value(15);
    field(8)->setText(record_[0]);
    field(1)->setText(record_[1]);
    field(5)->setText(record_[2]);
    field(6)->setText(record_[3]);
    showSex(record_[7]);
    field(9)->setText(record_[8]);
    field(7)->setText(record_[12]);
}

// Collects the form into a MemberCardEdit and saves card and member in one call. Returns true only
// when SaveMemberCard reports no error text; the callers then clear the form.
bool FrmCardEdit::SaveBill()
{
    for (int i = 1; i <= 12; ++i) field(i)->setText(field(i)->text().trimmed());
    if (field(0)->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("会员卡号不能为空！"), ui::Buttons::Ok, ui::Icon::Information);
        field(0)->setFocus();
        return false;
    }
    // The type number stands in a hidden box, so the focus goes to the list that fills it.
    if (field(10)->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("卡类型没有设置！"), ui::Buttons::Ok, ui::Icon::Information);
        types_->setFocus();
        return false;
    }
    MemberCardEdit e;
    e.cardNo = field(0)->text();
    e.typeNo = field(10)->text();
    e.beginDate = field(11)->text();
    e.endDate = field(12)->text();
    e.cardNote = field(2)->text();
    e.introducerNo = field(3)->text();
    e.newMember = newMember_;
    // The stored record goes in first and the seven slots shown in boxes are laid over it. The
    // order matters: the other ten, such as fax, address, totals and note, reach the save as
    // FindClient or the record dialog left them.
    e.member = record_;
    e.member[0] = field(8)->text();
    e.member[1] = field(1)->text();
    e.member[2] = field(5)->text();
    e.member[3] = field(6)->text();
    e.member[7] = field(4)->text();
    e.member[8] = field(9)->text();
    e.member[12] = field(7)->text();
    // The birthday is stored as the date its text names, also when it was typed and not yet left;
    // a text that names no date fails the member's step before anything is written.
    if (!field(9)->text().isEmpty()) {
        const std::optional<QString> birthday = billform::BillForm::dateText(field(9)->text());
        if (!birthday) {
            ui::MsgBox(QStringLiteral("存入会员资料表失败！\r\n类型不匹配"), ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
            return false;
        }
        e.member[8] = *birthday;
    }
    e.addFlag = checks_[0]->isChecked();
    e.sumMarkFlag = checks_[1]->isChecked();
    e.rebateFlag = checks_[2]->isChecked();
    e.countFlag = checks_[4]->isChecked();
    e.consumeAddFlag = checks_[5]->isChecked();
    SetStatusText(QStringLiteral("正在进行保存操作，请稍等....."), this, MousePointer::Hourglass);
    bool cardChecked = false;
    const QString error = SaveMemberCard(AisConnection(), e, &cardChecked);
    // Checking the card, as reading it does, leaves no box marked as changed.
    if (cardChecked)
        for (QLineEdit* b : std::as_const(fields_)) b->setProperty("changed", false);
    if (!error.isEmpty()) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
    SetStatusText(QStringLiteral("就绪"), this, MousePointer::Default);
    return error.isEmpty();
}

// The cancel button, Escape and the window's close button all end here, as QDialog sends the
// latter two to reject. It asks only when a card number or a name is entered, so a form just saved
// and emptied closes without a question.
void FrmCardEdit::reject()
{
    if (isVisible() && (!field(0)->text().trimmed().isEmpty() || !field(1)->text().trimmed().isEmpty())
        && !ui::AskYesNo(QStringLiteral("放弃保存吗？"), QStringLiteral("提示")))
        return;
    QDialog::reject();
}

void OpenMemberEditor()
{
    // The form keeps a reference to args, so args must be declared first and outlive it. The
    // constructor may already have set Result to "ERROR", which is passed on to the modal opening.
    MemberEditArgs args;
    FrmCardEdit form(args);
    ui::OpenFormModal(form, args.Result);
}

} // namespace salon::cards
