/*
 * Lets the user add or edit one goods item: the constructor loads the boxes from args_.Values, and
 * Save puts their texts back into the same record, with the warehouse quantities in args_.Stock,
 * for the caller to store. While the user types, changed_ marks the edited box; leaving it runs
 * FormatNumericField, which rounds the value and recalculates the boxes that depend on it.
 * Warehouse cells feed the total quantity through gridChanged and then take the same path.
 * filling_ silences the list and grid handlers while code fills those controls. Enter, Up and Down
 * are steered by eventFilter through the nav_ map. The outcome is the word in args_.Kind, settled
 * in Save and done.
 */
#include "dlggoods_dlg.h"

#include "lookups.h"

#include "aisconnection.h"
#include "catalog.h"
#include "entryfields.h"
#include "dlgset.h"
#include "settings.h"
#include "uiseam.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace salon {

namespace {

// Twips per pixel at 96 dpi (1440 / 96): a stored position of 1500 twips becomes pixel 100.
constexpr int kTwips = 15;
// The number boxes and the account-set setting that gives each its decimals.
const QHash<int, const char*>& numberBoxes()
{
    // The keys are box indexes, the same ones args_.Values uses. Being listed here also decides
    // right alignment, the numeric key filter and the range check, so a box left out is handled as
    // plain text.
    static const QHash<int, const char*> boxes = {
        {5, "FDecimalInprc"}, {6, "FDecimalSnprc"}, {7, "FDecimalSnprc"}, {8, "FDecimalSnprc"},
        {12, "FDecimalInprc"}, {14, "FDecimalQty"}, {15, "FDecimalJE"}, {16, "FDecimalAvgPrc"},
        {17, "FDecimalQty"}, {18, "FDecimalJE"}, {24, "FDecimalJE"}, {25, "FDecimalJE"}};
    return boxes;
}
// Boxes not listed stay hidden but still carry their values from args_.Values to Save; 3, 4 and 20
// mirror the three lists and 28 mirrors the check box.
const QVector<int> kShown = {0, 1, 2, 5, 6, 7, 8, 14, 15, 16, 19, 24, 25, 26};
const QHash<int, int> kMaxBytes = {{0, 8}, {1, 30}, {2, 10}, {19, 20}, {24, 30}, {25, 30}, {26, 30}};

// Passes on the DecimalRangeError of NumberFieldValue, which is why FormatNumericField does its
// arithmetic inside a try block.
Decimal number(const QLineEdit* box) { return NumberFieldValue(box->text()); }

// The editor of a warehouse quantity: right-aligned, at most 8 characters, keys filtered as in a
// number box; Enter, Up and Down go to the dialog, which walks the warehouses with them.
class QuantityEditor : public QStyledItemDelegate {
public:
    // `keys` is the dialog and is not owned; the delegate belongs to the grid, itself a child of
    // that dialog.
    QuantityEditor(QObject* keys, QObject* parent) : QStyledItemDelegate(parent), keys_(keys) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("txtValue"));
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor->setMaxLength(8);
        InstallEntryField(editor, {}, QString::number(FieldType::Numeric));
        return editor;
    }
    // The walking keys are handed straight to the dialog's filter, which swallows them, so the
    // base delegate does not handle Enter itself. The cell is committed when the focus leaves the
    // editor. Shifted keys and the rest keep the delegate's usual behaviour.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            if (!(key->modifiers() & Qt::ShiftModifier) &&
                (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Up || k == Qt::Key_Down))
                return keys_->eventFilter(watched, event);
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }
    // Writing the model raises itemChanged on the grid, which is how a typed quantity reaches
    // gridChanged.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text().trimmed());
    }

private:
    QObject* keys_;
};

} // namespace

// One record shared by all callers. The dialog keeps a reference to what it is given, so input and
// result travel in the same object and a later use overwrites them.
GoodsDialogArgs& GoodsDialogArgsRecord()
{
    static GoodsDialogArgs args;
    return args;
}

// The order matters: controls first, then the data with filling_ set, and the handlers of the
// lists, check box and grid last, so that loading is not taken for user input.
dlgGoods_Dlg::dlgGoods_Dlg(GoodsDialogArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("dlgGoods_Dlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    move(args_.Left.toInt() / kTwips, args_.Top.toInt() / kTwips);

    for (int i = 0; i < FieldCount; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtField_%1").arg(i));
        box->setVisible(kShown.contains(i));
        if (numberBoxes().contains(i))
            box->setAlignment(Qt::AlignRight);
        fields_.append(box);
        changed_.append(false);
        // textEdited comes from the user's typing and not from setText, so values set by code do
        // not mark a box as changed.
        connect(box, &QLineEdit::textEdited, this, [this, i] { changed_[i] = true; });
        // The focus is already moving when this signal arrives, so the return to a refused box
        // waits for the next pass of the event loop.
        connect(box, &QLineEdit::editingFinished, this, [this, i] {
            if (!FormatNumericField(i))
                QTimer::singleShot(0, fields_[i], [this, i] { fields_[i]->setFocus(); });
        });
        box->installEventFilter(this);
        // Numbers take digits, a point and a sign; texts are limited in bytes, as their columns count.
        InstallEntryField(box, {}, numberBoxes().contains(i) ? QString::number(FieldType::Numeric) : QString(),
                          kMaxBytes.value(i, 0));
    }
    cboClass_ = new QComboBox(this);
    cboClass_->setObjectName(QStringLiteral("CboField_0"));
    cboSubClass_ = new QComboBox(this);
    cboSubClass_->setObjectName(QStringLiteral("CboField_1"));
    cboProperty_ = new QComboBox(this);
    cboProperty_->setObjectName(QStringLiteral("CboField_2"));
    cboProperty_->setEnabled(false);
    chkEditPrice_ = new QCheckBox(QStringLiteral("时价"), this);
    chkEditPrice_->setObjectName(QStringLiteral("ChkField_2"));
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("FlexGrid_0"));
    grid_->setHorizontalHeaderLabels({QString(), QStringLiteral("仓库"), QStringLiteral("数量")});
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // The hidden column holds the warehouse number, which Save reads back as the key of each
    // quantity.
    grid_->setColumnHidden(0, true);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setItemDelegateForColumn(2, new QuantityEditor(this, grid_));
    grid_->setTabKeyNavigation(false);  // one stop of the Tab walk
    cmdSave_ = new QPushButton(this);
    cmdSave_->setObjectName(QStringLiteral("Cmd_0"));
    cmdClose_ = new QPushButton(QStringLiteral("关闭"), this);
    cmdClose_->setObjectName(QStringLiteral("Cmd_1"));
    auto* cmdClass = new QPushButton(QStringLiteral("..."), this);
    cmdClass->setObjectName(QStringLiteral("Cmd_2"));
    cmdClass->setToolTip(QStringLiteral("大类设置"));
    auto* cmdSubClass = new QPushButton(QStringLiteral("..."), this);
    cmdSubClass->setObjectName(QStringLiteral("Cmd_3"));
    cmdSubClass->setToolTip(QStringLiteral("小类设置"));
    // Auto-default buttons in a dialog would be pressed by Enter in a text box; here Enter walks
    // from field to field.
    for (QPushButton* b : {cmdSave_, cmdClose_, cmdClass, cmdSubClass})
        b->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cboClass_, cboSubClass_, chkEditPrice_, grid_, cmdSave_, cmdClose_, cmdClass,
                                                      cmdSubClass})
        w->installEventFilter(this);

    // Layout: left column the item, right column prices, stock and the warehouses.
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    // Appends a captioned row. An empty QGridLayout already reports one row, so the first entry
    // lands in row 1 and row 0 stays unused.
    auto labelled = [this](QGridLayout* l, const char* caption, QWidget* w, QWidget* extra = nullptr) {
        const int r = l->rowCount();
        l->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        l->addWidget(w, r, 1);
        if (extra)
            l->addWidget(extra, r, 2);
    };
    labelled(left, "商品编号：", fields_[0]);
    labelled(left, "商品名称：", fields_[1]);
    labelled(left, "别名：", fields_[19]);
    labelled(left, "计量单位：", fields_[2]);
    labelled(left, "大类：", cboClass_, cmdClass);
    labelled(left, "小类：", cboSubClass_, cmdSubClass);
    labelled(left, "商品属性：", cboProperty_);
    labelled(left, "技师提成：", fields_[24]);
    labelled(left, "服务生提成：", fields_[25]);
    left->addWidget(chkEditPrice_, left->rowCount(), 1);
    labelled(left, "备注：", fields_[26]);
    left->addWidget(new QLabel(QStringLiteral("提成规则：  小于1=按比例大于1=按定额"), this), left->rowCount(), 0, 1, 3);
    labelled(right, "售价：", fields_[6]);
    labelled(right, "会员价：", fields_[7]);
    labelled(right, "最低售价：", fields_[8]);
    labelled(right, "进价：", fields_[5]);
    labelled(right, "加权平均价：", fields_[16]);
    labelled(right, "库存数量：", fields_[14]);
    labelled(right, "库存金额：", fields_[15]);
    auto* lblStorage = new QLabel(QStringLiteral("分仓库存数量："), this);
    lblStorage->setObjectName(QStringLiteral("lblStorage"));
    right->addWidget(lblStorage, right->rowCount(), 0, 1, 2);
    right->addWidget(grid_, right->rowCount(), 0, 1, 2);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdClose_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(columns);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog: its border does not resize it

    // Loading.
    filling_ = true;
    // Preset so that closing the dialog by any way other than a successful Save reads as a cancel.
    args_.Kind = QStringLiteral("CANCEL");
    AisUse use(false);
    Connection& c = use.connection();
    cboClass_->addItems(GoodsClasses(c));
    for (int i = 0; i < FieldCount; ++i)
        fields_[i]->setText(args_.Values.value(i));
    // The item's class is shown and kept even when the class table no longer lists it.
    if (!fields_[3]->text().isEmpty() && cboClass_->findText(fields_[3]->text()) < 0)
        cboClass_->addItem(fields_[3]->text());
    cboClass_->setCurrentIndex(cboClass_->findText(fields_[3]->text()));  // no class: no entry chosen
    fillSubClasses();
    // The item's sub-class is shown and kept even when its class does not list it.
    const QString subClass = args_.Values.value(4);
    if (!subClass.isEmpty() && cboSubClass_->findText(subClass) < 0)
        cboSubClass_->addItem(subClass);
    cboSubClass_->setCurrentIndex(cboSubClass_->findText(subClass));
    // fillSubClasses has just replaced box 4 with what it found in the list, empty for an unlisted
    // sub-class, so the loaded text is put back here.
    fields_[4]->setText(subClass);
    // Box 28 holds either "Yes" or nothing; any other loaded text counts as unchecked and is
    // emptied.
    chkEditPrice_->setChecked(fields_[28]->text() == u"Yes");
    if (!chkEditPrice_->isChecked())
        fields_[28]->clear();
    // Neither box is shown or filled later, so Save hands back empty text for both whatever was
    // loaded.
    fields_[22]->clear();
    fields_[27]->clear();
    for (const CodedName& property : GoodsProperties(c)) cboProperty_->addItem(property.name, property.code);
    const QString property = fields_[20]->text().isEmpty() ? QStringLiteral("1") : fields_[20]->text();
    // A number that no property has selects none: the box is then empty and the save asks for one.
    cboProperty_->setCurrentIndex(cboProperty_->findData(property));
    fields_[20]->setText(cboProperty_->currentIndex() >= 0 ? cboProperty_->currentData().toString() : QString());
    fields_[21]->setText(QStringLiteral("不限"));
    // The total quantity is not typed: gridChanged computes it from the warehouse rows.
    fields_[14]->setReadOnly(true);
    if (args_.Mode == u"增加") {
        setWindowTitle(QStringLiteral("商品--增加"));
        cmdSave_->setText(QStringLiteral("增加"));
        // A code passed in for an add is a starting point and is replaced by its successor from
        // NextCode. When the dialog is shown again, the code is the one the user typed and must
        // stay.
        if (!fields_[0]->text().isEmpty() && !args_.Again)
            fields_[0]->setText(NextCode(fields_[0]->text()));
        fields_[16]->setReadOnly(true);
    } else {
        setWindowTitle(QStringLiteral("商品--修改"));
        cmdSave_->setText(QStringLiteral("更新"));
        // With this flag the code, quantity and amount are locked here, and the warehouse cells by
        // loadWarehouseGrid.
        if (args_.Flag == u"Y")
            for (int i : {0, 14, 15})
                fields_[i]->setReadOnly(true);
        // While there is stock the average price follows from amount divided by quantity, so it
        // can be typed only when the quantity is zero.
        fields_[16]->setReadOnly(!number(fields_[14]).isZero());
    }
    // Must follow the choice of code above, because the stock query looks up the text now in box
    // 0.
    loadWarehouseGrid();
    for (QLineEdit* box : fields_)
        box->setStyleSheet(box->isReadOnly() ? QStringLiteral("color: #808080") : QString());
    filling_ = false;
    std::fill(changed_.begin(), changed_.end(), false);

    // Picking another class rebuilds the sub-class list, which can empty the sub-class box as
    // well.
    connect(cboClass_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (filling_)
            return;
        fields_[3]->setText(text);
        fillSubClasses();
    });
    connect(cboSubClass_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!filling_)
            fields_[4]->setText(text);
    });
    connect(chkEditPrice_, &QCheckBox::toggled, this,
            [this](bool on) { fields_[28]->setText(on ? QStringLiteral("Yes") : QString()); });
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == 2)
            gridChanged();
    });
    // A quantity cell that becomes current opens its editor.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_)
            openCellEditor();
    });
    connect(cmdSave_, &QPushButton::clicked, this, &dlgGoods_Dlg::Save);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdClass, &QPushButton::clicked, this, [this] { openClassList(false); });
    connect(cmdSubClass, &QPushButton::clicked, this, [this] { openClassList(true); });

    // Focus codes: next and previous of each control (0-99 boxes, 100 combos, 200 buttons, 300 the
    // grid, 400 check boxes).
    nav_ = {{fields_[0], {1, -1}},     {fields_[1], {19, 0}},       {fields_[19], {2, 1}},
            {fields_[2], {100, 19}},   {cboClass_, {101, 2}},       {cboSubClass_, {24, 100}},
            {fields_[24], {25, 101}},  {fields_[25], {402, 24}},    {chkEditPrice_, {26, 103}},
            {fields_[26], {6, 25}},    {fields_[6], {5, 26}},       {fields_[7], {8, 6}},
            {fields_[8], {5, 7}},      {fields_[5], {16, 8}},       {fields_[16], {14, 5}},
            {fields_[14], {15, 16}},   {fields_[15], {300, 14}},    {cmdSave_, {0, 300}},
            {cmdClose_, {-1, 200}},    {cmdClass, {6, -1}},         {cmdSubClass, {6, -1}}};
    // Tab runs down the left column, then the prices and stock, the warehouses and the buttons.
    QWidget* tabOrder[] = {fields_[0],  fields_[1],  fields_[19], fields_[2],  cboClass_, cboSubClass_, fields_[24], fields_[25],
                           fields_[26], fields_[6],  fields_[7],  fields_[8],  fields_[5], fields_[16],  fields_[14], fields_[15],
                           grid_,       cmdSave_,    cmdClose_,   cmdClass,    cmdSubClass, chkEditPrice_};
    // setTabOrder places its second widget right after its first, so the chain holds only when the
    // pairs are linked from front to back.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    fields_[0]->setFocus();
}

// Rebuilds the sub-class list for the chosen class and brings boxes 3 and 4 into line with the
// lists. The sub-class survives if the new class lists it too; otherwise nothing is selected and
// box 4 becomes empty.
void dlgGoods_Dlg::fillSubClasses()
{
    const QString keep = fields_[4]->text();
    const bool was = filling_;
    // Filling an empty combo box selects its first entry, and the handler would copy that into box
    // 4. The former value is restored at the end rather than set to false, because the constructor
    // calls this while it is still loading.
    filling_ = true;
    cboSubClass_->clear();
    if (!cboClass_->currentText().isEmpty()) {
        AisUse use(false);
        cboSubClass_->addItems(GoodsSubclasses(use.connection(), cboClass_->currentText()));
    }
    cboSubClass_->setCurrentIndex(keep.isEmpty() ? -1 : cboSubClass_->findText(keep));
    fields_[3]->setText(cboClass_->currentText());
    fields_[4]->setText(cboSubClass_->currentText());
    filling_ = was;
}

// Gives each warehouse a row, through the left join, even when it has no stock record for this
// item, so that a first quantity can be entered there.
void dlgGoods_Dlg::loadWarehouseGrid()
{
    const bool was = filling_;
    filling_ = true;
    AisUse use(false);
    const Recordset rows = use.connection().query(
        QStringLiteral("SELECT m.FStorageNo, m.FName, s.FQty FROM MMStorage m "
                       "LEFT JOIN ICStorage s ON s.FStorageNo = m.FStorageNo AND s.FIncode = ? ORDER BY m.FStorageNo"),
        {fields_[0]->text()});
    // When the dialog is shown again, quantities typed before win over the stored ones: with 5 in
    // args_.Stock and 3 in the table, the row shows 5. A warehouse absent from args_.Stock falls
    // back to the table.
    QHash<QString, Decimal> typed;
    if (args_.Again)
        for (const WarehouseQty& w : args_.Stock) typed.insert(w.storageNo, w.qty);
    grid_->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const Decimal qty = typed.value(variantText(rows.at(r, 0)), Decimal::fromVariant(rows.at(r, 2)));
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(col == 2 ? qty.toString() : variantText(rows.at(r, col)));
            if (col != 2 || args_.Flag == u"Y")
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (col == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, col, item);
        }
    }
    filling_ = was;
}

// Adds up the quantity column into box 14 and then lets FormatNumericField derive the amount and
// average price. Rows are added from the top, so when the total leaves the range, the row emptied
// is the one at which the sum overflows, which need not be the one just edited.
void dlgGoods_Dlg::gridChanged()
{
    Decimal sum;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QTableWidgetItem* item = grid_->item(r, 2);
        if (!item) continue;
        try {
            sum += NumberFieldValue(item->text());
        } catch (const DecimalRangeError&) {
            // A quantity beyond every amount (or one that takes the total beyond it) is emptied.
            ui::MsgBox(QStringLiteral("数值超出本程序范围。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            // Emptying the cell raises itemChanged again; without the flag this method would call
            // itself in the middle of its loop.
            const bool was = filling_;
            filling_ = true;
            item->setText(QString());
            filling_ = was;
        }
    }
    fields_[14]->setText(sum.toString());
    // setText does not mark the box, and FormatNumericField returns at once for an unmarked one,
    // so the mark is set by hand.
    changed_[14] = true;
    FormatNumericField(14);
}

// Rounds to the decimals of the named setting, held between 0 and 4; a setting that is no number
// gives 0. Ties go to the even digit: with two places 2.345 becomes 2.34 and 2.355 becomes 2.36.
QString dlgGoods_Dlg::roundText(const QString& text, const char* setting) const
{
    const int places = qBound(0, GetAisSetting(QString::fromLatin1(setting)).toInt(), 4);
    return NumberFieldValue(text).roundedHalfEven(places).toString(places);
}

// A box losing the focus as the dialog is taken down must not reach its checks: this dialog's own
// members are gone by the time its boxes are.
dlgGoods_Dlg::~dlgGoods_Dlg()
{
    for (QLineEdit* box : fields_) box->disconnect(this);
}

// Trims and rounds box i after an edit and updates the boxes derived from it. False means the
// number was refused and the box emptied, and the caller should keep the focus there; an unedited
// box returns true untouched. An index of -1, from a text box that is not one of fields_, also
// passes as true.
bool dlgGoods_Dlg::FormatNumericField(int i)
{
    if (i < 0 || i >= FieldCount || !changed_[i])
        return true;
    QLineEdit* box = fields_[i];
    box->setText(box->text().trimmed());
    if (numberBoxes().contains(i) && !box->text().isEmpty()) {
        // Only a number beyond the amounts the system keeps is refused: a box holding a sign or a
        // point alone (as typed) holds the number 0.
        try {
            (void)NumberFieldValue(box->text());
        } catch (const DecimalRangeError&) {
            // Emptied before the message opens, so that losing the focus to the message does not
            // bring the same number up for refusal again.
            box->clear();
            ui::MsgBox(QStringLiteral("数值超出本程序范围。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            return false;
        }
    }
    auto set = [this](int j, const QString& text) { fields_[j]->setText(text); };
    // Average price from amount and quantity: 10 over 4 gives 2.5. At quantity zero there is
    // nothing to divide by, so the present average is kept and just rounded; this test is also
    // what lets the result of dividedBy be dereferenced.
    auto averageStep = [&] {
        const Decimal qty = number(fields_[14]);
        if (!qty.isZero())
            set(16, roundText((*number(fields_[15]).dividedBy(qty)).toString(), "FDecimalAvgPrc"));
        else
            set(16, roundText(fields_[16]->text(), "FDecimalAvgPrc"));
    };
    // A computed amount (quantity times price) can leave the range too: the box is refused.
    try {
        switch (i) {
        case 5:
            set(5, roundText(box->text(), "FDecimalInprc"));
            // With no stock the purchase price serves as the average price. With stock the average
            // and the amount stay as they are until the quantity or the amount changes.
            if (number(fields_[14]).isZero())
                set(16, roundText(fields_[5]->text(), "FDecimalAvgPrc"));
            break;
        // A new selling price overwrites the member price and the lowest price, including values
        // entered earlier, with its own rounded text.
        case 6:
            set(6, roundText(box->text(), "FDecimalSnprc"));
            set(7, fields_[6]->text());
            set(8, fields_[6]->text());
            MarkProposal(fields_[7]);  // proposals: entering them selects them
            MarkProposal(fields_[8]);
            break;
        // Each step reads the result of the one before: quantity 3 at purchase price 2.5 gives
        // amount 7.5, and the average is then 7.5 / 3 = 2.5. An amount typed earlier is replaced.
        // Boxes 17 and 18 are hidden copies of quantity and amount.
        case 14:
            set(14, roundText(box->text(), "FDecimalQty"));
            set(17, fields_[14]->text());
            set(15, roundText((number(fields_[14]) * number(fields_[5])).toString(), "FDecimalJE"));
            set(18, fields_[15]->text());
            averageStep();
            break;
        // Correcting the amount leaves the quantity alone and moves the average: 3 pieces with the
        // amount set to 9 average 3.
        case 15:
            set(15, roundText(box->text(), "FDecimalJE"));
            set(18, fields_[15]->text());
            averageStep();
            break;
        default:
            // The remaining number boxes are rounded on their own; text boxes have been trimmed
            // above and need no more.
            if (numberBoxes().contains(i))
                set(i, roundText(box->text(), numberBoxes()[i]));
            break;
        }
    } catch (const DecimalRangeError&) {
        box->clear();
        ui::MsgBox(QStringLiteral("数值超出本程序范围。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        return false;
    }
    // Clearing the marks makes a repeated call, such as the one from the focus loss after Enter,
    // do nothing.
    std::fill(changed_.begin(), changed_.end(), false);
    return true;
}

// Finishes any pending edit, checks the required fields, then fills args_ and closes. A failed
// check leaves the dialog open before args_.Values and args_.Stock are touched.
void dlgGoods_Dlg::Save()
{
    for (int i = 0; i < FieldCount; ++i)
        if (!FormatNumericField(i))
            return;
    // An unchanged item closes as a cancel, leaving the caller nothing to store. Comparing the
    // boxes is enough here because the warehouse cells are locked; with editable cells, moving 2
    // pieces between warehouses would change the stock but not the total.
    if (args_.Mode == u"修改" && args_.Flag == u"Y") {
        bool same = true;
        for (int i = 0; i < FieldCount && same; ++i)
            same = fields_[i]->text() == args_.Values.value(i);
        if (same) {
            reject();
            return;
        }
    }
    for (QLineEdit* box : fields_)
        box->setText(box->text().trimmed());
    if (fields_[0]->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("商品编号不能为空。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        fields_[0]->setFocus();
        return;
    }
    if (fields_[1]->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("商品名称不能为空。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        fields_[1]->setFocus();
        return;
    }
    if (fields_[20]->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("商品属性没有指定。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        return;
    }
    fields_[20]->setText(QStringLiteral("1"));
    // Appended in box order, so Values[i] is again the text of box i, as the constructor reads it.
    args_.Values.clear();
    for (QLineEdit* box : fields_)
        args_.Values.append(box->text());
    // Stays empty for an item whose warehouse quantities were locked, so no quantities are handed
    // back for it.
    args_.Stock.clear();
    if (args_.Flag != u"Y")
        for (int r = 0; r < grid_->rowCount(); ++r)
            args_.Stock.append({grid_->item(r, 0)->text(), NumberFieldValue(grid_->item(r, 2)->text())});
    // Set before accept, because accept runs done, which may add to this word.
    args_.Kind = QStringLiteral("OK");
    accept();
}

// Opens the list of classes or sub-classes for maintenance and, if it reports an update, reloads
// the choices while keeping the current selection where it still exists.
void dlgGoods_Dlg::openClassList(bool subClasses)
{
    MasterListArgs& list = OpenMasterList(subClasses ? QStringLiteral("MMClass2") : QStringLiteral("MMClass1"), QString(), this);
    // Back from the class list, the code box has the focus, as whenever the dialog becomes active.
    focusByCode(0);
    if (!list.Result.contains(u"UPDATE"))
        return;
    // Remembered until the dialog closes, since the class tables have changed even if the item
    // itself is then cancelled.
    classesEdited_ = true;
    if (!subClasses) {
        // Without the flag, clearing the list would run the class handler with an empty class, and
        // the sub-class in box 4 would be lost before the class is selected again.
        filling_ = true;
        const QString current = fields_[3]->text();
        cboClass_->clear();
        AisUse use(false);
        cboClass_->addItems(GoodsClasses(use.connection()));
        cboClass_->setCurrentIndex(current.isEmpty() ? -1 : cboClass_->findText(current));
        filling_ = false;
        // The chosen class is gone from the table, so its sub-class is dropped with it.
        if (cboClass_->currentIndex() < 0)
            fields_[4]->clear();
    }
    fillSubClasses();
}

// Moves the focus to the control with this code: 19 is the alias box, 101 the sub-class list, 200
// the save button. A negative code ends a chain and does nothing. A hidden, disabled or unknown
// target leaves the focus where it is; the walk does not skip on to the next one.
void dlgGoods_Dlg::focusByCode(int code)
{
    QWidget* target = nullptr;
    if (code < 0)
        return;
    if (code >= 500) {
        ui::MsgBox(QStringLiteral("不存在该控件种类!"));
        return;
    }
    if (code < 100)
        target = fields_.value(code);
    else if (code < 200)
        target = QVector<QWidget*>{cboClass_, cboSubClass_, cboProperty_}.value(code - 100);
    else if (code < 300)
        target = findChild<QPushButton*>(QStringLiteral("Cmd_%1").arg(code - 200));
    else if (code < 400)
        target = code == 300 ? grid_ : nullptr;
    else
        target = code == 402 ? chkEditPrice_ : nullptr;
    if (!target || !target->isVisible() || !target->isEnabled())
        return;
    target->setFocus();
    // A read-only box takes the focus but its text is not selected, as it cannot be typed over.
    if (auto* box = qobject_cast<QLineEdit*>(target); box && !box->isReadOnly())
        box->selectAll();
    if (target == grid_ && grid_->rowCount() > 0)
        enterWarehouseRow(0);
}

// Taking the focus to the grid first commits an editor still open in another row. The editor is
// then opened explicitly because no change signal comes when the cell is already the current one.
void dlgGoods_Dlg::enterWarehouseRow(int row)
{
    grid_->setFocus();
    grid_->setCurrentCell(row, 2);
    openCellEditor();
}

void dlgGoods_Dlg::openCellEditor()
{
    // A referenced item's warehouse quantities are not edited.
    if (args_.Flag == u"Y")
        return;
    // The row is -1 while the grid has no current cell, as when there are no warehouses.
    const int row = grid_->currentRow();
    if (row < 0 || grid_->currentColumn() != 2 || !grid_->item(row, 2))
        return;
    grid_->editItem(grid_->item(row, 2));
}

bool dlgGoods_Dlg::event(QEvent* e)
{
    // Becoming the active window puts the focus on the code box; coming back from a message box
    // the dialog showed leaves it where it was.
    if (e->type() == QEvent::WindowDeactivate)
        underMessage_ = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    if (e->type() == QEvent::WindowActivate) {
        // Otherwise the message about a refused number would send the user to the code box instead
        // of back to that number.
        if (!underMessage_)
            focusByCode(0);
        underMessage_ = false;
    }
    return QDialog::event(e);
}

// Handles keys by where they arrive: the quantity editor, the grid itself, the class lists, then
// everything else through nav_. Returning true swallows the key, so the control does not act on it
// too.
bool dlgGoods_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // The grid entered by Tab or a click opens the editor of its current cell.
    if (watched == grid_ && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus set by code has another reason and is left out, since enterWarehouseRow opens the
        // editor itself. The delay lets the click or Tab finish; if an editor has opened
        // meanwhile, the grid no longer has the focus and nothing happens.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (grid_->hasFocus())
                    openCellEditor();
            });
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // The parent tells a cell editor from the boxes of the form; its keys come in through
    // QuantityEditor.
    if (auto* editor = qobject_cast<QLineEdit*>(watched); editor && editor->parent() == grid_->viewport()) {
        // The quantity editor: Enter and Down go to the next warehouse (from the last one to the save
        // button), Up to the one before (from the first one to the amount); leaving commits it.
        if (key->modifiers() & Qt::ShiftModifier)
            return QDialog::eventFilter(watched, event);
        // With three warehouses `last` is 2, so Enter in row 2 goes to the save button. That focus
        // change commits the cell, and the totals are current before Save runs.
        const int row = grid_->currentRow(), last = grid_->rowCount() - 1;
        if (enter || k == Qt::Key_Down) {
            if (row < last)
                enterWarehouseRow(row + 1);
            else if (cmdSave_->isEnabled())
                cmdSave_->setFocus();
            return true;
        }
        if (k == Qt::Key_Up) {
            if (row > 0)
                enterWarehouseRow(row - 1);
            else
                fields_[15]->setFocus();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == grid_) {
        const int row = grid_->currentRow();
        // Reached when no editor is open, as with locked quantities. In an empty grid the current
        // row and the row count less one are both -1, so Enter still gets through to the save
        // button.
        if ((enter || k == Qt::Key_Down) && row == grid_->rowCount() - 1 && cmdSave_->isEnabled()) {
            cmdSave_->setFocus();
            return true;
        }
        if (k == Qt::Key_Up && row <= 0) {
            fields_[15]->setFocus();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == cboClass_ || watched == cboSubClass_) {
        // No character is typed into the class lists: Backspace and Delete empty them (an empty class
        // empties its sub-class list too), Left and Right step through them.
        auto* combo = static_cast<QComboBox*>(watched);
        if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
            // Deselecting raises the list's change signal, which empties the matching box as well.
            combo->setCurrentIndex(-1);
            return true;
        }
        if (k == Qt::Key_Left || k == Qt::Key_Right) {
            // Clamped at both ends: with three entries Right on index 2 stays at 2, and from no
            // selection (-1) either key lands on 0.
            if (combo->count() > 0)
                combo->setCurrentIndex(qBound(0, combo->currentIndex() + (k == Qt::Key_Left ? -1 : 1), combo->count() - 1));
            return true;
        }
        // Swallowed because a combo box would otherwise search its entries by the typed letter and
        // change the selection.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
        if (k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_PageUp || k == Qt::Key_PageDown)
            return true;  // only Left and Right step through the list
    }
    if (!(enter || k == Qt::Key_Down || k == Qt::Key_Up) || (key->modifiers() & Qt::ShiftModifier))
        return QDialog::eventFilter(watched, event);
    // Up from a button goes to the last warehouse row, when there is one; Enter and Down go on by its
    // next code (Space presses it).
    if (qobject_cast<QPushButton*>(watched) && k == Qt::Key_Up && grid_->rowCount() > 0) {
        // The nav_ code for the grid would enter the first row, while going up should arrive at
        // the nearest one, the last.
        enterWarehouseRow(grid_->rowCount() - 1);
        return true;
    }
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        const int i = int(fields_.indexOf(box));
        // The number is checked before the focus moves. A refusal swallows the key and keeps the
        // user in the emptied box.
        if (!FormatNumericField(i))
            return true;
    }
    const auto it = nav_.constFind(watched);
    if (it != nav_.cend())
        focusByCode(k == Qt::Key_Up ? it->second : it->first);
    return true;
}

// Accepting, cancelling and closing the window all pass through here. If classes were edited the
// word becomes "OKCLASSUPDATE" or "CANCELCLASSUPDATE", so args_.Kind is not always the plain word;
// the check keeps the suffix from being added twice.
void dlgGoods_Dlg::done(int r)
{
    if (classesEdited_ && !args_.Kind.contains(u"CLASSUPDATE"))
        args_.Kind += QStringLiteral("CLASSUPDATE");
    QDialog::done(r);
}

} // namespace salon
