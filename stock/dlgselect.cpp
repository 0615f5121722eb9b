/*
 * Lets the operator choose the range of a stock summary and keeps it in a record the caller hands
 * over. The constructor only builds empty controls, so load() has to run before the dialog is
 * shown: it reads the lists from the account-set database and puts the record's last range back
 * into the boxes. While the dialog is open the radio buttons decide which boxes can be used, and
 * nothing is written to the record's range. Only confirm() copies the boxes into the record and
 * sets Result to "OK"; closing in another way leaves the "CANCEL" that load() put there.
 */
#include "dlgselect.h"

#include "aisconnection.h"
#include "cardseams.h"
#include "entryfields.h"
#include "catalog.h"
#include "lookups.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"
#include "utilities.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace salon::stock {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kTitle = QStringLiteral("汇总表");

} // namespace

// One record for the whole process, made at the first call. Each caller gets a reference to the
// same object, so a change made through one is seen by the next.
StockRangeArgs& StockRangeArgsRecord()
{
    static StockRangeArgs args;
    return args;
}

// The three blanks stand where a warehouse item has its number: StorageNoOfItem() trims them to an
// empty string, which is how the rest of the code knows "all warehouses".
QString AllStoragesItem() { return S("   |全部仓库"); }
// An item "01 |Main" gives "01"; a number longer than three characters would be cut here.
QString StorageNoOfItem(const QString& item) { return item.left(3).trimmed(); }
// Skips the three number characters and the bar, so "01 |Main" gives "Main". An item of four
// characters or fewer gives an empty name.
QString StorageNameOfItem(const QString& item) { return item.mid(4); }

// The record is held by reference and written when the dialog is confirmed, so it must outlive the
// dialog.
dlgSelect::dlgSelect(StockRangeArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("dlgSelect"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
}

dlgSelect::~dlgSelect() { PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, NoOffset, NoOffset, false, {}); }

void dlgSelect::build()
{
    // The rows stand close, so that every control fits the dialog's fixed 5715 x 4215 twips.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(9, 6, 9, 6);
    root->setSpacing(2);
    auto* heading = new QLabel(S("定义汇总范围："), this);
    heading->setObjectName(QStringLiteral("Label8"));
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    root->addWidget(heading);

    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 24);
    grid->setVerticalSpacing(1);
    int row = 0;
    // Puts a caption into the current row without moving on. The row counter is captured by
    // reference and is advanced by the row++ of the control added next, so a label has to be made
    // before its control.
    const auto label = [&](const char* text, int column = 1) {
        auto* l = new QLabel(S(text), this);
        grid->addWidget(l, row, column);
        return l;
    };

    label("会计期间：");
    txtPeriod_ = new QLineEdit(this);
    txtPeriod_->setObjectName(QStringLiteral("txtPeriod"));
    txtPeriod_->setAlignment(Qt::AlignCenter);
    // Digits only, without a length limit: a period code is year × 100 + period.
    InstallKeyFilter(txtPeriod_, DigitsOnlyTag);
    cmdPeriod_ = new QToolButton(this);
    cmdPeriod_->setObjectName(QStringLiteral("CmdPeriod"));
    cmdPeriod_->setText(S("…"));
    cmdPeriod_->setToolTip(S("选择期间"));
    // The menu opens on the release of any mouse button over the button, its corner 75 pixels left
    // of the button's left edge (the period box's) and 17 below its top, wherever the button was hit.
    cmdPeriod_->installEventFilter(this);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(txtPeriod_);
    periodRow->addWidget(cmdPeriod_);
    grid->addLayout(periodRow, row++, 2, 1, 2);

    label("选择仓库：")->setObjectName(QStringLiteral("LblStorage"));
    storage_ = new QComboBox(this);
    storage_->setObjectName(QStringLiteral("Combo_2"));
    AlignWarehouseItems(storage_);
    grid->addWidget(storage_, row++, 2, 1, 2);

    // The button ids 0, 1 and 2 are the scope numbers themselves, as the record's Scope holds
    // them; the order of the captions must therefore stay as it is.
    auto* group = new QButtonGroup(this);
    const char* captions[] = {"全部商品", "指定某种商品", "汇总某类商品"};
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(S(captions[i]), this);
        options_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        group->addButton(options_[i], i);
    }
    // idClicked reports clicks only, not setChecked(), which is why load() calls setScope()
    // itself.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { setScope(id); });

    grid->addWidget(options_[0], row++, 0, 1, 4);
    grid->addWidget(options_[1], row++, 0, 1, 4);
    label("商品代码：")->setObjectName(QStringLiteral("Label1"));
    txtIncode_ = new QLineEdit(this);
    txtIncode_->setObjectName(QStringLiteral("txtIncode"));
    // Seven characters typed; the goods picker fills a code of any length.
    InstallKeyFilter(txtIncode_, {}, 7);
    cmdGoods_ = new QToolButton(this);
    cmdGoods_->setObjectName(QStringLiteral("CmdGoods"));
    cmdGoods_->setText(S("…"));
    connect(cmdGoods_, &QToolButton::clicked, this, &dlgSelect::pickGoods);
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(txtIncode_);
    goodsRow->addWidget(cmdGoods_);
    grid->addLayout(goodsRow, row++, 2, 1, 2);
    label("名称：")->setObjectName(QStringLiteral("Label2"));
    txtGoods_ = new QLineEdit(this);
    txtGoods_->setObjectName(QStringLiteral("txtGoods"));
    // The name is not typed: it comes from the goods picker or, when loading, from the record.
    txtGoods_->setReadOnly(true);
    grid->addWidget(txtGoods_, row++, 2, 1, 2);

    grid->addWidget(options_[2], row++, 0, 1, 4);
    label("商品所属大类：")->setObjectName(QStringLiteral("Label9"));
    class_ = new QComboBox(this);
    class_->setObjectName(QStringLiteral("Combo_0"));
    class_->setEditable(true);
    // A typed class is used as text but never added to the list.
    class_->setInsertPolicy(QComboBox::NoInsert);
    class_->lineEdit()->installEventFilter(this);
    // The signal comes from a choice by the operator, not from a text set in code; load()
    // therefore fills the sub-classes itself.
    connect(class_, &QComboBox::activated, this, [this] { loadSubClasses(); });
    grid->addWidget(class_, row++, 2, 1, 2);
    label("小类：")->setObjectName(QStringLiteral("Label3"));
    subClass_ = new QComboBox(this);
    subClass_->setObjectName(QStringLiteral("Combo_1"));
    subClass_->setEditable(true);
    subClass_->setInsertPolicy(QComboBox::NoInsert);
    subClass_->lineEdit()->installEventFilter(this);
    grid->addWidget(subClass_, row++, 2, 1, 2);
    grid->setColumnStretch(2, 1);
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(S("确定"), this);
    ok_->setObjectName(QStringLiteral("CmdOK"));
    ok_->setAutoDefault(false);  // no default button: Enter in a box closes nothing
    cancel_ = new QPushButton(S("取消"), this);
    cancel_->setObjectName(QStringLiteral("CmdCancel"));
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &dlgSelect::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    root->addLayout(buttons);
    setFixedSize(TwipsToPixels(5715), TwipsToPixels(4215));
}

bool dlgSelect::load()
{
    // Set before anything else, so that closing the dialog by Cancel or by its title bar needs no
    // code of its own.
    args_.Result = QStringLiteral("CANCEL");
    // An empty or unreadable scope counts as 0, and "7" becomes 2, so the value can index options_
    // below.
    scope_ = std::clamp(args_.Scope.trimmed().toInt(), 0, 2);
    if (scope_ == 1) {
        txtIncode_->setText(args_.Code);
        txtGoods_->setText(args_.Name);
    }
    try {
        Connection& c = AisConnection();
        class_->clear();
        class_->addItems(GoodsClasses(c));
        // Adding items to an empty combo box makes the first one current; this takes that choice
        // back, so no class stands chosen unless the record names one.
        class_->setCurrentIndex(-1);
        if (scope_ == 2) {
            // The order matters: the sub-classes are read for the text in the class box, and
            // filling them blanks the sub-class box, so the saved sub-class goes in last. Both
            // boxes are editable and also take a text that is not in their list.
            class_->setCurrentText(args_.Code);
            fillSubClasses();  // a failure here ends the load like the other lists'
            subClass_->setCurrentText(args_.Name);
        }

        storage_->clear();
        storage_->addItem(AllStoragesItem());
        // The warehouse whose whole number is the item's three characters: a longer number matches
        // none, and all warehouses stand chosen.
        const QString chosen = StorageNoOfItem(args_.Storage);
        // Index 0 is the item of all warehouses added just before. It stays chosen when the record
        // has no number or its warehouse is no longer listed.
        int chosenIndex = 0;
        for (const Warehouse& w : Warehouses(c)) {
            storage_->addItem(WarehouseListItem(w));
            // The item just added is the last one: for the second warehouse the count is 3 and its
            // index 2.
            if (!chosen.isEmpty() && w.no == chosen) chosenIndex = storage_->count() - 1;
        }
        storage_->setCurrentIndex(chosenIndex);
    } catch (const DbError& e) {
        ui::ShowCritical(S("读取汇总范围的仓库和商品类别失败！\r\n") + e.description(), S("商品进销存汇总"));
        args_.Result = QStringLiteral("ERROR");
        return false;
    }
    // The last period as its number (leading zeros dropped); none: the current period.
    const QString period = args_.Period.trimmed();
    bool whole = false;
    const qlonglong number = period.toLongLong(&whole);
    // "0202405" shows as 202405, while a text that is not a whole number is shown unchanged.
    txtPeriod_->setText(period.isEmpty() ? GetAisSetting(QStringLiteral("FCurrPeriod")).toString()
                        : whole      ? QString::number(number)
                                     : period);
    options_[scope_]->setChecked(true);
    setScope(scope_);
    return true;
}

// Enables the boxes of the chosen scope and disables the others. Their texts stay, so switching
// back finds them again, and confirm() reads only the boxes of the current scope.
void dlgSelect::setScope(int scope)
{
    scope_ = scope;
    for (QWidget* w : std::initializer_list<QWidget*>{txtIncode_, cmdGoods_, txtGoods_}) w->setEnabled(scope == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{class_, subClass_}) w->setEnabled(scope == 2);
}

// Leaves the box blank after filling, so that no sub-class is chosen by itself. When the read
// throws, the list has already been emptied.
void dlgSelect::fillSubClasses()
{
    subClass_->clear();
    subClass_->addItems(GoodsSubclasses(AisConnection(), class_->currentText()));
    subClass_->setCurrentText(QString());
}

// Runs from a signal, and an exception must not leave a Qt slot; so the failure ends here in a
// message, with the box blank and the dialog still open.
void dlgSelect::loadSubClasses()
{
    try {
        fillSubClasses();
    } catch (const DbError& e) {
        subClass_->setCurrentText(QString());
        ui::ShowCritical(S("读取小类失败！\r\n") + e.description(), kTitle);
    }
}

void dlgSelect::pickGoods()
{
    // The picker hands back the row current when it closed, whether or not one was chosen.
    const billform::PickedGoods row =
        billform::PickGoodsRow(QStringLiteral("MMGoods"), QString(), StorageNoOfItem(storage_->currentText()));
    // Both boxes are overwritten together, so that code and name come from the same row.
    txtIncode_->setText(row.code);
    txtGoods_->setText(row.name);
}

bool dlgSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the class or sub-class box does nothing: only a click on a class reloads the
    // sub-classes, and a typed text is taken as it stands.
    if ((watched == class_->lineEdit() || watched == subClass_->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    if (watched == cmdPeriod_ && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A release outside the button opens no menu and goes on to the normal handling.
        if (cmdPeriod_->rect().contains(at)) {
            // The release is swallowed by returning true, so the button never sees it and would
            // stay drawn as pressed.
            cmdPeriod_->setDown(false);
            // The offsets count from the point that was hit. A hit at (10, 5) gives -85 and 12,
            // which is (-75, 17) from the button's corner; a hit elsewhere ends at the same place.
            choosePeriod(PeriodPopupMenu(QStringLiteral("弹出"), periodMenu_, -at.x() - 75, 17 - at.y(), false));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgSelect::choosePeriod(int periodCode)
{
    // Zero or a negative code means that no period was chosen, and the box keeps its text.
    if (periodCode > 0) txtPeriod_->setText(QString::number(periodCode));
}

void dlgSelect::confirm()
{
    // Nothing is checked: an empty or unknown period goes to the window as typed.
    args_.Period = txtPeriod_->text().trimmed();
    args_.Scope = QString::number(scope_);
    args_.Storage = storage_->currentText();
    // For scope 0 neither branch runs, and Code and Name keep what the record held before.
    if (scope_ == 1) {
        args_.Code = txtIncode_->text().trimmed();
        args_.Name = txtGoods_->text().trimmed();
    } else if (scope_ == 2) {
        args_.Code = class_->currentText().trimmed();
        args_.Name = subClass_->currentText().trimmed();
    }
    args_.Result = QStringLiteral("OK");
    accept();
}

} // namespace salon::stock
