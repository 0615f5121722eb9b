// The record dialog's frame, field input and the kinds, headless through the real dialog.
#include "dlgset.h"
#include "kinds.h"
#include "passwords.h"
#include "recorddialogfixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <optional>
#include <tuple>

using namespace salon;
using namespace salon::test;
using masterdata::FindKind;

// Drives the real record dialog from scripted callbacks and checks what is shown, refused and
// returned. Most tests build their arguments with args(kind, mode, values, flag) and hand them to
// open(), which runs a callback on the live dialog and yields the closing word, OK or CANCEL.
// Values go in and come back through the same numbered slots, so slot 0 is both the text first
// shown in box(0) and a.value(0) afterwards. Messages have to be announced before the dialog
// opens, and table rows must exist by then, since lists are filled while it loads.
class RecordDialog : public RecordDialogFixture {};

// The digits at the end of the code go up by one and keep their leading zeros: "A009" splits into
// "A" and "009", giving "A010". The number grows when it has to, as "X999" to "X1000", and a code
// that does not end in a digit stays as it is.
TEST_P(RecordDialog, AddRaisesTheTrailingNumberOfTheCode)
{
    // The case of twenty nines is above the range of a 64-bit integer, so the raise cannot go
    // through a built-in integer type without failing here.
    const std::pair<const char*, const char*> cases[] = {
        {"A009", "A010"}, {"0099", "0100"}, {"X999", "X1000"}, {"K12B", "K12B"}, {"7", "8"}, {"ABC", "ABC"},
        {"99999999999999999999", "100000000000000000000"}};
    for (const auto& [in, out] : cases) {
        RecordDialogArgs a = args(QStringLiteral("MMCUST"), RecordDialogMode::Add, {QString::fromUtf8(in), QStringLiteral("名")});
        QString shownCode;
        // The callback touches nothing but still ends in OK, because open() without its fourth
        // argument confirms the dialog after the callback. Tests that pass false there close the
        // dialog themselves or do not look at the result.
        EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
            shownCode = d.box(0)->text();
            EXPECT_EQ(d.cmd(0)->text(), QStringLiteral("增加"));
        }), QStringLiteral("OK"));
        EXPECT_EQ(shownCode, QString::fromUtf8(out)) << in;
        // The value handed back in slot 0 has to be the raised code that was on screen, not the
        // code passed in.
        EXPECT_EQ(a.value(0), QString::fromUtf8(out).left(0) + shownCode) << in;
    }
}

// A kind that cannot be found is reported in two ways: a critical message for the user, and the
// word ERROR written over a.Kind for the caller. A caller therefore has to read Kind after the
// call, as the values alone do not tell.
TEST_P(RecordDialog, UnknownKindsEndInErrorWithoutShowing)
{
    // The lower-case "mmvip" is refused although "MMVIP" is a kind, so the lookup distinguishes
    // case. The null string stands for a caller that passes no kind.
    for (const QString& kind : {QStringLiteral("mmvip"), QStringLiteral("MMDESK01"), QString()}) {
        RecordDialogArgs a = args(kind, RecordDialogMode::Edit);
        DialogScript script;
        // Queued before the call, because the message comes up inside OpenRecordDialog and is
        // answered there.
        script.message(QStringLiteral("未知的资料种类"));
        OpenRecordDialog(a);
        EXPECT_EQ(a.Kind, QStringLiteral("ERROR")) << kind.toStdString();
        EXPECT_TRUE(script.shownForms.isEmpty());
        EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("基础资料设置"));
        EXPECT_EQ(script.shownMessages.value(0).icon, ui::Icon::Critical);
    }
}

TEST_P(RecordDialog, CaptionColumnsAndPlacement)
{
    // MMVIP has enough boxes to fill two columns: slots 0 to 8 share the first x position, and
    // slot 9 starts again at the top, level with slot 0.
    RecordDialogArgs a = args(QStringLiteral("MMVIP"), RecordDialogMode::Edit, {}, QStringLiteral("N"));
    a.Top = a.Left = RecordDialogCentred;
    open(a, [&](dlgSet_Dlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("会员管理 - 修改"));
        EXPECT_EQ(d.box(9)->x(), d.box(0)->x() + dlgSet_Dlg::px(3700));  // second column from slot 9
        EXPECT_EQ(d.box(9)->y(), d.box(0)->y());
        EXPECT_EQ(d.box(8)->x(), d.box(0)->x());
    }, {}, false);
    // A centred dialog centres on the base size, or on the size the catalogue gives the goods kinds;
    // the member kind's own size comes after (the goods kinds' compact layout changes theirs too).
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // placedBy is the size used for centring and size the one the window ends with. The member
    // dialog is placed as if it were 5000 by 2220 and then becomes 8200 by 5400, so it does not
    // sit in the middle of the screen. The goods kind leaves size empty, and its final size is not
    // compared.
    for (const auto& [kind, placedBy, size] : {std::tuple{"MMVIP", QSize(5000, 2220), std::optional(QSize(8200, 5400))},
                                               std::tuple{"MMSERVICES", QSize(7700, 5300), std::optional<QSize>()}}) {
        RecordDialogArgs centred = args(QString::fromUtf8(kind), RecordDialogMode::Edit);
        centred.Top = centred.Left = RecordDialogCentred;
        open(centred, [&](dlgSet_Dlg& d) {
            // Sizes are given in the dialog's own units and turned into pixels by px() before the
            // subtraction and halving. Rounding in another order could put the expected position a
            // pixel off.
            const QSize by(dlgSet_Dlg::px(placedBy.width()), dlgSet_Dlg::px(placedBy.height()));
            EXPECT_EQ(d.pos(), QPoint((screen.width() - by.width()) / 2, (screen.height() - by.height()) / 2)) << kind;
            if (size) {
                EXPECT_EQ(d.size(), QSize(dlgSet_Dlg::px(size->width()), dlgSet_Dlg::px(size->height()))) << kind;
            }
        }, {}, false);
    }
    // Captions take these words from the global settings when CaptionOf is called, so they have to
    // be set first: 手牌 as the desk word gives 手牌属性设置.
    G().ServiceItemsWord = QStringLiteral("服务项目");
    G().DeskWord = QStringLiteral("手牌");
    EXPECT_EQ(masterdata::CaptionOf(*FindKind(QStringLiteral("MMSERVICES"))), QStringLiteral("服务项目设置"));
    EXPECT_EQ(masterdata::CaptionOf(*FindKind(QStringLiteral("MMDESKPROPERTY"))), QStringLiteral("手牌属性设置"));

    RecordDialogArgs placed = args(QStringLiteral("MMDEPT"), RecordDialogMode::Edit, {QStringLiteral("01"), QStringLiteral("前台")});
    // Top and Left travel as text in dialog units. Left becomes x and Top becomes y; the two
    // values differ so that a swap would show.
    placed.Top = QStringLiteral("2500");
    placed.Left = QStringLiteral("3200");
    open(placed, [&](dlgSet_Dlg& d) {
        EXPECT_EQ(d.pos(), QPoint(dlgSet_Dlg::px(3200), dlgSet_Dlg::px(2500)));
    }, {}, false);
}

// Browsing hides the OK button, renames the other one to 关闭 and makes the boxes read-only. However
// the dialog is left, the caller gets CANCEL and its values as they were.
TEST_P(RecordDialog, BrowseShowsOnlyAndReturnsCancel)
{
    RecordDialogArgs a = args(QStringLiteral("MMCUST"), RecordDialogMode::Browse, {QStringLiteral("S01"), QStringLiteral("甲")});
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        EXPECT_TRUE(d.cmd(0)->isHidden());
        EXPECT_EQ(d.cmd(1)->text(), QStringLiteral("关闭"));
        EXPECT_TRUE(d.box(1)->isReadOnly());
        // F2 confirms in the other modes, so hiding the button is not enough: the key has to be
        // ignored as well, and the dialog must still be open after it.
        QTest::keyClick(d.box(1), Qt::Key_F2);  // no OK while browsing
        EXPECT_TRUE(d.isVisible());
        d.close();  // the close box
    }), QStringLiteral("CANCEL"));
    EXPECT_EQ(a.value(0), QStringLiteral("S01"));

    // While browsing, a code that its record's flag locks is open for a record not in use (the
    // member's number too); the staff and the package deals lock theirs in browse as well.
    const struct {
        const char* kind;
        // The slot that holds the code differs by kind: 2 for MMVIP, 1 for MMDESKPROPERTY and 0
        // for the others listed here.
        int slot;
        // True for the kinds whose code is read-only in browse mode even when the flag is N.
        bool lockedInBrowse;
    } codes[] = {{"MMCUST", 0, false},      {"MMCARDTYPE", 0, false},     {"MMVIP", 2, false},       {"MMCLIENT", 0, false},
                 {"MMGOODSITEM", 0, false}, {"POS", 0, false},            {"MMDESKPROPERTY", 1, false}, {"MMBILLGROUP", 0, false},
                 {"GY_JS", 0, true},        {"MMEMPLOYEE", 0, true},      {"MMTP", 0, true}};
    // The flag says whether the record is in use, Y meaning that it is. Eleven kinds under both
    // flags make 22 dialogs.
    for (const QString& flag : {QStringLiteral("N"), QStringLiteral("Y")})
        for (const auto& c : codes) {
            RecordDialogArgs b = args(QString::fromUtf8(c.kind), RecordDialogMode::Browse, {"A", "B", "C"}, flag);
            open(b, [&](dlgSet_Dlg& d) {
                // Either reason is enough to lock the box. MMCUST with N gives false or false, so
                // it is open; MMCUST with Y is locked by the flag; GY_JS with N is locked by its
                // kind.
                EXPECT_EQ(d.box(c.slot)->isReadOnly(), c.lockedInBrowse || flag == u"Y") << c.kind << " flag " << flag.toStdString();
            }, {}, false);
        }
}

// The filter works key by key, so a refused character is dropped and the ones after it still
// count: in "1.2.5" the second point goes, the 5 stays, and "1.25" is left.
TEST_P(RecordDialog, KeyFilterByFieldType)
{
    // kind, slot, keys typed, text that stands
    struct Case {
        const char* kind;
        int slot;
        const char* keys;
        const char* result;
    };
    // Lengths are counted in bytes, with two for a Chinese character: of the eleven typed into the
    // department name, ten fit into 20 bytes. The technician's date shows that the limit is a
    // plain cut, as "2024-1-5 10:3" stops after its tenth byte at "2024-1-5 1".
    const Case cases[] = {
        {"MMTP", 4, "12-", "-12"},          // integer: the minus goes in front
        {"MMTP", 4, "12-+", "12"},          // "+" drops it again
        {"MMTP", 4, "1.5", "15"},           // no point in an integer
        {"MMCARDTYPE", 2, "1.2.5", "1.25"}, // one point in an amount
        {"MMVIP", 9, "2024-01-05x", "2024-01-05"},
        {"MMVIP", 9, "2024-01-05 10:30", "2024-01-05"},  // ten bytes at most
        {"GY_JS", 6, "2024-1-5 10:3", "2024-1-5 1"},
        {"MMDESKPROPERTY", 0, "a1-2", "12"},
        {"MMTP", 1, "a',=、b", "ab"},       // the package refuses its separators
        {"MMDEPT", 1, "中文中文中文中文中文中", "中文中文中文中文中文"},  // 20 bytes
    };
    for (const Case& c : cases) {
        RecordDialogArgs a = args(QString::fromUtf8(c.kind), RecordDialogMode::Edit, {QStringLiteral("X")});
        QString text;
        open(a, [&](dlgSet_Dlg& d) {
            type(d, c.slot, QString::fromUtf8(c.keys));
            // Read while the dialog is open, so this is the text the filter let through and not a
            // value reworked on the way back.
            text = d.box(c.slot)->text();
        }, {}, false);
        EXPECT_EQ(text, QString::fromUtf8(c.result)) << c.kind << " " << c.keys;
    }
}

// Enter moves along a fixed chain of controls: boxes 0 to 3, the five tick boxes, then the OK
// button. A control put into this dialog has to be linked into the chain, or the walk breaks off
// or skips it.
TEST_P(RecordDialog, EnterWalksTheLinksAndF2IsOk)
{
    RecordDialogArgs a = args(QStringLiteral("MMCARDTYPE"), RecordDialogMode::Add);
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        EXPECT_EQ(focused(), d.box(0));
        // The spaces around the code are typed on purpose: leaving the box with Enter trims them,
        // and the trimmed "01" is also what the caller receives.
        type(d, 0, QStringLiteral(" 01 "));
        enter(d, 0);
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("01"));
        EXPECT_EQ(focused(), d.box(1));
        type(d, 1, QStringLiteral("金卡"));
        enter(d, 1);
        enter(d, 2);
        enter(d, 3);
        EXPECT_EQ(focused(), d.chk(0));
        // Enter on a tick box moves on to the next control, so five presses starting at chk(0) end
        // on the OK button.
        for (int k = 0; k < 5; ++k) enter(d.chk(k));
        EXPECT_EQ(focused(), d.cmd(0));
        // Sent to a tick box while the focus is on the button, to show that F2 confirms from a
        // control other than a text box.
        QTest::keyClick(d.chk(1), Qt::Key_F2);
    }, {}, false), QStringLiteral("OK"));
    EXPECT_EQ(a.value(0), QStringLiteral("01"));
    EXPECT_EQ(a.value(1), QStringLiteral("金卡"));
}

// Tab and Shift+Tab reach a list and move on from it as from any box, and Esc on a list cancels.
TEST_P(RecordDialog, ListsLetTabShiftTabAndEscThrough)
{
    // The class list of MMCLASS2 is read from this table as the dialog loads, so the row has to be
    // there before the dialog opens.
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '男发')"));
    RecordDialogArgs a = args(QStringLiteral("MMCLASS2"), RecordDialogMode::Add);
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        type(d, 1, QStringLiteral("洗发"));
        d.box(1)->setFocus();
        QTest::keyClick(d.box(1), Qt::Key_Tab);
        EXPECT_EQ(focused(), d.cbo(0));
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused(), d.cmd(0));
        // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), d.cbo(0));
        QTest::keyClick(focused(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }, {}, false), QStringLiteral("CANCEL"));
}

// A refused OK shows one message, leaves the dialog open and hands nothing back. The kind decides
// which slots must be filled and how the message reads.
TEST_P(RecordDialog, RequiredFieldsKeepTheDialogOpen)
{
    struct Case {
        const char* kind;
        QStringList values;
        const char* message;
    };
    // A value made of spaces counts as empty, as the card type named " " shows. The ratio kinds
    // also refuse numbers below zero, both for one record and for a batch.
    const Case cases[] = {
        {"MMCUST", {"", "甲"}, "数据项不能为空。"},
        {"MMCUST", {"S1", ""}, "数据项不能为空。"},
        {"MMCARDTYPE", {"01", " "}, "卡片类型名称不能为空。"},
        {"MMCLASS2", {"01", "", "洗发"}, "小类名称不能为空。"},
        {"MMCLASS2", {"01", "男发", ""}, "所属大类不能为空。"},
        {"POS", {"01", "", "", "001"}, "工作端所属部门不能为空。"},
        {"消费储值比例设置-批量修改比例", {""}, "数据项不能为空。"},
        {"消费储值比例设置-批量修改比例", {"-0.5"}, "储值比例不能小于0。"},
        {"消费储值比例设置", {"0001", "洗发", "次", "-1"}, "储值比例不能小于0。"},
        {"MMVIP", {"", "", "M01"}, "数据项不能为空。"},
        {"MMVIP", {"", "甲", ""}, "数据项不能为空。"},  // a member needs its number, not a card
    };
    for (const Case& c : cases) {
        QStringList values;
        for (const QString& v : c.values) values << v;
        RecordDialogArgs a = args(QString::fromUtf8(c.kind), RecordDialogMode::Edit, values);
        EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
            d.cmd(0)->click();
            EXPECT_TRUE(d.isVisible()) << c.kind;
            // Box 0 holds the focus after the refusal even when the empty value is elsewhere, as
            // with {"S1", ""}. For a kind that hides box 0, focused() is compared with itself, so
            // the line holds whatever has the focus.
            EXPECT_EQ(focused(), d.box(0)->isHidden() ? focused() : d.box(0));
            d.reject();
        }, {QString::fromUtf8(c.message)}, false), QStringLiteral("CANCEL")) << c.kind;
        EXPECT_EQ(shown.value(0).title, QStringLiteral("提示"));
        // The arguments are written on a successful OK, so after the refusal and the cancel slot 0
        // must still be what was passed.
        EXPECT_EQ(a.value(0), values.value(0)) << "nothing returned";
    }
    // A workstation is checked on its number and its warehouse's name only.
    RecordDialogArgs pos = args(QStringLiteral("POS"), RecordDialogMode::Edit, {"01", "", "总仓", ""});
    // Slots 1 and 3 are empty here and pass, while the POS case in the table above is refused for
    // its empty slot 2.
    EXPECT_EQ(open(pos, [&](dlgSet_Dlg& d) { d.cmd(0)->click(); }, {}, false), QStringLiteral("OK"));
    // A ratio is refused only as a number below 0: what is no number goes back as typed.
    for (const char* typed : {".", "-"}) {
        RecordDialogArgs ratio = args(QStringLiteral("消费储值比例设置"), RecordDialogMode::Edit, {"0001", "洗发", "次", ""});
        EXPECT_EQ(open(ratio, [&](dlgSet_Dlg& d) {
            // The key filter lets a lone "." or "-" stand in an amount box, so such text does
            // reach the check made on OK.
            type(d, 3, QString::fromLatin1(typed));
            d.cmd(0)->click();
        }, {}, false), QStringLiteral("OK")) << typed;
        EXPECT_EQ(ratio.value(3), QString::fromLatin1(typed));
    }
}

// Kinds opened with values, worked through their controls, and what comes back.
TEST_P(RecordDialog, KindsReturnTheirValues)
{
    // One code has one character and the other two, entered in the reverse of their text order.
    // This brings out both the padding and the sorting of the type list.
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '银卡'), ('02', '金卡')"));
    // A warehouse without a name does not stop the workstation dialog from loading. The member
    // levels differ: there a missing name ends the load.
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('01', '总仓'), ('2', NULL), ('03', '分仓')"));
    struct Case {
        const char* name;
        const char* kind;
        // The mode is given as its word: 增加 adds, 修改 edits and 浏览 browses.
        const char* mode;
        const char* flag;
        QStringList in;
        // May be empty, and then the dialog is confirmed as it opened.
        std::function<void(dlgSet_Dlg&)> drive;
        QStringList out;  // the values returned, from slot 0
    };
    const auto none = std::function<void(dlgSet_Dlg&)>();
    const Case cases[] = {
        {"card type added: flags empty unless ticked", "MMCARDTYPE", "增加", "N", {"", "", "", "", "YES"},
         [](dlgSet_Dlg& d) {
             type(d, 0, QStringLiteral("03"));
             type(d, 1, QStringLiteral("钻石卡"));
             // One click ticks chk(1), which returns "Yes" in slot 5. The two clicks on chk(2)
             // cancel out, and an unticked box of this kind returns an empty string rather than a
             // word for no.
             d.chk(1)->click();
             d.chk(2)->click();
             d.chk(2)->click();
             EXPECT_FALSE(d.chk(4)->isChecked());  // only "Yes" ticks
         },
         {"03", "钻石卡", "", "", "", "Yes", "", "", ""}},
        {"card data: the type list returns the code", "MMCARD_EDIT", "修改", "N",
         {"0000000001", "02", "使用", "100", "100", "备", "Yes", "", "", "", ""},
         [](dlgSet_Dlg& d) {
             // Codes are padded to three characters before the bar, so "02" shows as "02 |" and
             // "1" as "1  |". The padding is for display and is gone from the returned value.
             EXPECT_EQ(d.cbo2(0)->currentText(), QStringLiteral("02 |金卡"));
             // The row for "1" was inserted first but is listed second, since "02" sorts before
             // "1" as text.
             EXPECT_EQ(d.cbo2(0)->itemText(1), QStringLiteral("1  |银卡"));
             EXPECT_TRUE(d.box(0)->isReadOnly());
             // choose() accepts the beginning of an entry, so the code with its padding and bar is
             // enough to pick one row.
             choose(d.cbo2(0), QStringLiteral("1  |"));
         },
         {"0000000001", "1", "使用", "100", "100", "备", "Yes", "", "", "", ""}},
        {"card data: an unknown type keeps its number", "MMCARD_EDIT", "修改", "N", {"0000000001", "09", "使用"}, none,
         {"0000000001", "09", "使用"}},
        {"card state untouched", "修改卡状态", "修改", "N", {"使用", "使用"}, none, {"使用", "使用"}},
        {"card state to recalled", "修改卡状态", "修改", "N", {"使用", "使用"},
         [](dlgSet_Dlg& d) { choose(d.cbo(0), QStringLiteral("收回")); }, {"使用", "收回"}},
        {"workstation picks a warehouse", "POS", "修改", "N", {"01", "一号机", "总仓", "01"},
         [](dlgSet_Dlg& d) {
             EXPECT_EQ(d.cbo(0)->currentText(), QStringLiteral("01 |总仓"));
             EXPECT_TRUE(d.label(1)->isHidden());
             // One choice sets two slots: the warehouse name in slot 2 and its code in slot 3.
             // Updating one without the other would return a pair that does not belong together.
             choose(d.cbo(0), QStringLiteral("03 |分仓"));
         },
         {"01", "一号机", "分仓", "03"}},
        {"bill word added", "MMBILLGROUP", "增加", "N", {"", "", "", "", "甲"},
         [](dlgSet_Dlg& d) {
             type(d, 0, QStringLiteral("进"));
             // An unticked box of this kind returns "False", where the card type returns an empty
             // string. The empty bill type comes back as 进货单, and slot 4 passes through unchanged.
             EXPECT_FALSE(d.chk(0)->isChecked());
         },
         {"进", "进货单", "", "False", "甲"}},
        {"bill word true in any case, reserved locked", "MMBILLGROUP", "修改", "N", {"收", "销售单", "S", "true", "保留"},
         [](dlgSet_Dlg& d) {
             EXPECT_TRUE(d.chk(0)->isChecked());
             // The word 保留 in slot 4 locks the code and the bill type although the flag is N. Slot
             // 2 can still be edited.
             EXPECT_TRUE(d.box(0)->isReadOnly());
             EXPECT_TRUE(d.cbo(0)->locked);
             EXPECT_FALSE(d.box(2)->isReadOnly());
         },
         {"收", "销售单", "S", "True", "保留"}},
        {"package added is enabled", "MMTP", "增加", "N", {},
         [](dlgSet_Dlg& d) {
             // A new package starts as 启用 although no state was passed. When editing, an empty
             // state is not the same as a new one.
             EXPECT_EQ(d.cbo(0)->currentText(), QStringLiteral("启用"));
             type(d, 0, QStringLiteral("T01"));
             type(d, 1, QStringLiteral("洗剪吹"));
         },
         {"T01", "洗剪吹", "", "启用", ""}},
        {"package disabled comes back empty", "MMTP", "修改", "N", {"T01", "洗剪吹", "88", "禁用", "2"},
         [](dlgSet_Dlg& d) {
             // Disabled is returned as an empty string, not as 禁用. Code that reads slot 3 must
             // take empty to mean disabled.
             EXPECT_EQ(d.cbo(0)->currentText(), QStringLiteral("禁用"));
             EXPECT_TRUE(d.box(2)->isReadOnly());
         },
         {"T01", "洗剪吹", "88", "", "2"}},
        {"package enabled again", "MMTP", "修改", "Y", {"T01", "洗剪吹", "88", "", "2"},
         [](dlgSet_Dlg& d) {
             EXPECT_TRUE(d.box(0)->isReadOnly());
             choose(d.cbo(0), QStringLiteral("启用"));
         },
         {"T01", "洗剪吹", "88", "启用", "2"}},
        {"discount rule: empty state enabled, level fixed", "品项折扣详细设置", "修改", "N",
         {"0001", "洗发", "次", "", "大类级", "[消费金额]", "90"},
         [](dlgSet_Dlg& d) {
             // For this kind an empty state is read as 启用, the opposite of the package. The level
             // in slot 4 comes back as 单品级 although 大类级 was passed.
             EXPECT_TRUE(d.box(0)->isReadOnly());
             auto* vars = d.findChild<QComboBox*>(QStringLiteral("CboH"));
             vars->setCurrentIndex(8);
             // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
             // user, so it is emitted by hand. Each choice adds its bracketed name to the end of
             // the formula: entries 8 and 9 put [会员卡号] and [卡类型] after [消费金额].
             Q_EMIT vars->activated(8);
             vars->setCurrentIndex(9);
             Q_EMIT vars->activated(9);
         },
         {"0001", "洗发", "次", "启用", "单品级", "[消费金额][会员卡号][卡类型]", "90"}},
        {"discount rule: an unknown state stays", "品项折扣详细设置", "修改", "N", {"0001", "洗发", "次", "停", "", "", "100"},
         none, {"0001", "洗发", "次", "停", "单品级", "", "100"}},
        {"ratio", "消费储值比例设置", "修改", "N", {"0001", "洗发", "次", "0"},
         [](dlgSet_Dlg& d) { type(d, 3, QStringLiteral("0.8")); }, {"0001", "洗发", "次", "0.8"}},
        {"batch state", "品项折扣详细设置-批量修改状态", "修改", "", {""}, none, {"启用"}},
        {"batch state chosen", "品项折扣详细设置-批量修改状态", "修改", "", {"启用"},
         [](dlgSet_Dlg& d) { choose(d.cbo(0), QStringLiteral("禁用")); }, {"禁用"}},
        {"batch lowest", "品项折扣详细设置-批量修改最低折扣率", "修改", "", {"100"},
         [](dlgSet_Dlg& d) { type(d, 0, QStringLiteral("85")); }, {"85"}},
        // The lowest discount is returned as typed, without a range test.
        {"batch lowest unchecked", "品项折扣详细设置-批量修改最低折扣率", "修改", "", {"100"},
         [](dlgSet_Dlg& d) { type(d, 0, QStringLiteral("150")); }, {"150"}},
        {"discount rule: lowest unchecked", "品项折扣详细设置", "修改", "N", {"0001", "洗发", "次", "启用", "", "", "90"},
         [](dlgSet_Dlg& d) { type(d, 6, QStringLiteral("101")); }, {"0001", "洗发", "次", "启用", "单品级", "", "101"}},
        {"batch formula", "品项折扣详细设置-批量修改折扣公式", "修改", "", {"90"},
         [](dlgSet_Dlg& d) {
             auto* vars = d.findChild<QComboBox*>(QStringLiteral("CboH"));
             vars->setCurrentIndex(0);
             // The chosen name is added to what the box already holds, so "90" becomes "90[本次积分]".
             Q_EMIT vars->activated(0);
         },
         {"90[本次积分]"}},
        {"report column", "报表定义-设置", "修改", "", {""}, none, {"False"}},
        {"report column ticked", "报表定义-设置", "修改", "", {"true"}, none, {"True"}},
        {"income type", "MMINGATHERTYPE", "修改", "Y", {" 房租 "}, none, {"房租"}},
        {"desk property locked by its flag", "MMDESKPROPERTY", "修改", "Y", {"3", "男宾"},
         [](dlgSet_Dlg& d) {
             // The flag locks slot 1, the property itself, and leaves the number in slot 0 open.
             EXPECT_TRUE(d.box(1)->isReadOnly());
             EXPECT_FALSE(d.box(0)->isReadOnly());
         },
         {"3", "男宾"}},
        {"warehouse", "MMSTORAGE", "修改", "Y", {"01", "总仓"},
         [](dlgSet_Dlg& d) { EXPECT_TRUE(d.box(0)->isReadOnly()); }, {"01", "总仓"}},
        {"technician added", "GY_JS", "增加", "N", {},
         [](dlgSet_Dlg& d) {
             type(d, 0, QStringLiteral("J01"));
             type(d, 1, QStringLiteral("小王"));
             // The job list of a technician is locked, and its fixed entry 技师 still comes back in
             // slot 9 although nothing was passed for it.
             EXPECT_TRUE(d.cbo(0)->locked);
             EXPECT_TRUE(d.box(11)->isReadOnly());
         },
         {"J01", "小王", "", "", "", "", "", "", "", "技师", "", "", ""}},
        {"employee without job", "MMEMPLOYEE", "浏览", "N", {"E01", "张"},
         [](dlgSet_Dlg& d) {
             EXPECT_EQ(d.cbo(0)->currentText(), QString());
             EXPECT_TRUE(d.box(0)->isReadOnly());
         },
         {}},
    };
    for (const Case& c : cases) {
        RecordDialogArgs a = args(QString::fromUtf8(c.kind), QString::fromUtf8(c.mode), c.in, QString::fromUtf8(c.flag));
        const QString result = open(a, c.drive);
        // An empty list of results marks a case that has to end in CANCEL, as browsing does. Its
        // values are not compared.
        if (c.out.isEmpty()) {
            EXPECT_EQ(result, QStringLiteral("CANCEL")) << c.name;
            continue;
        }
        EXPECT_EQ(result, QStringLiteral("OK")) << c.name;
        // Compares just the slots listed in the case, so a short list says nothing about the slots
        // after it.
        for (int i = 0; i < c.out.size(); ++i) EXPECT_EQ(a.value(i), c.out[i]) << c.name << ", slot " << i;
    }
}

// A move that is not allowed is refused as soon as it is chosen in the list, not on OK. The list
// goes back to the old state, and the dialog can still be confirmed with that state.
TEST_P(RecordDialog, CardStatesMoveOnlyAsAllowed)
{
    struct Case {
        const char* from;
        const char* to;
        const char* message;  // empty: allowed
    };
    const Case cases[] = {
        {"待售", "使用", "待售卡不能修改状态！"}, {"使用", "待售", "使用卡不能修改为待售卡！"},
        {"收回", "停用", "收回卡不能修改为停用！"}, {"停用", "收回", "停用卡不能修改为收回！"},
        {"收回", "待售", ""}, {"停用", "使用", ""}, {"使用", "停用", ""},
    };
    for (const Case& c : cases) {
        const QString from = QString::fromUtf8(c.from), to = QString::fromUtf8(c.to);
        // Slot 0 carries the state the card has and slot 1 the one to be returned, so both start
        // out equal.
        RecordDialogArgs a = args(QStringLiteral("修改卡状态"), RecordDialogMode::Edit, {from, from});
        const bool refused = *c.message != 0;
        QString listText;
        // For 待售 to 使用, choose() brings up the message, the list falls back to 待售, and the OK that
        // follows returns 待售 in slot 1. An allowed move, such as 停用 to 使用, returns the new state
        // without a message.
        open(a, [&](dlgSet_Dlg& d) {
            choose(d.cbo(0), to);
            listText = d.cbo(0)->currentText();
        }, refused ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(listText, refused ? from : to) << c.from << "→" << c.to;
        EXPECT_EQ(a.value(1), refused ? from : to);
        if (refused) {
            EXPECT_EQ(shown.value(0).title, QStringLiteral("提醒"));
        }
    }
}

TEST_P(RecordDialog, MemberLevelsTakeTheirWholeCode)
{
    // Inserted as 2, 1, 12 so that the two orders differ: by code as text it would be 1, 12, 2.
    // The code "12" also begins like the code "1", so a reader that takes one character would
    // return the wrong level.
    exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('2', 'B'), ('1', 'A'), ('12', 'C')"));
    // Client kind: ordered by code; the passed name gives way to the table's.
    RecordDialogArgs client = args(QStringLiteral("MMCLIENT"), RecordDialogMode::Edit,
                                   {"C01", "甲", "", "", "", "", "个人", "男", "", "旧名", "", "", "", "3", "10", "", "2"});
    EXPECT_EQ(open(client, [&](dlgSet_Dlg& d) {
        EXPECT_EQ(d.cbo(2)->itemText(0), QStringLiteral("1|A"));
        // The level is found by the code in slot 16, not by the name in slot 9. That is why the
        // passed 旧名 is replaced by B.
        EXPECT_EQ(d.cbo(2)->currentText(), QStringLiteral("2|B"));
        EXPECT_EQ(d.cbo(1)->currentText(), QStringLiteral("男"));
        EXPECT_TRUE(d.box(13)->isReadOnly());
        choose(d.cbo(1), QStringLiteral("女"));
    }), QStringLiteral("OK"));
    EXPECT_EQ(client.value(9), QStringLiteral("B"));
    EXPECT_EQ(client.value(7), QStringLiteral("女"));
    // A read-only box still takes part in the return, so its value has to come back unchanged.
    EXPECT_EQ(client.value(13), QStringLiteral("3"));

    // Member kind: the levels in the table's own order; a two-character code is kept whole; a
    // member is added without a card.
    RecordDialogArgs member = args(QStringLiteral("MMVIP"), RecordDialogMode::Add);
    EXPECT_EQ(open(member, [&](dlgSet_Dlg& d) {
        EXPECT_EQ(d.cbo(2)->itemText(0), QStringLiteral("2|B"));
        EXPECT_EQ(d.cbo(2)->itemText(2), QStringLiteral("12|C"));
        EXPECT_TRUE(d.box(0)->isReadOnly());
        EXPECT_FALSE(d.box(2)->isReadOnly());
        // A new member starts without a level; none is chosen on the user's behalf.
        EXPECT_EQ(d.cbo(2)->currentIndex(), -1);
        type(d, 1, QStringLiteral("李四"));
        type(d, 2, QStringLiteral("M09"));
        choose(d.cbo(2), QStringLiteral("12|"));
        choose(d.cbo(0), QStringLiteral("单位"));
    }), QStringLiteral("OK"));
    EXPECT_EQ(member.value(2), QStringLiteral("M09"));
    EXPECT_EQ(member.value(10), QStringLiteral("C"));
    // The member kind returns the level's name in slot 10 and its code in slot 17, one slot later
    // than the client kind's 9 and 16.
    EXPECT_EQ(member.value(17), QStringLiteral("12"));
    EXPECT_EQ(member.value(7), QStringLiteral("单位"));

    // The number that is open when adding is locked in edit mode once the flag marks the record as
    // in use.
    RecordDialogArgs used = args(QStringLiteral("MMVIP"), RecordDialogMode::Edit, {"0001", "甲", "M01"}, QStringLiteral("Y"));
    open(used, [&](dlgSet_Dlg& d) { EXPECT_TRUE(d.box(2)->isReadOnly()); }, {}, false);
}

// A level row without a name cannot be listed: the member and client dialogs end their load with
// the error, and are not shown.
TEST_P(RecordDialog, ALevelWithoutANameEndsTheLoad)
{
    // The first row is complete, so the test shows that one row without a name ends the whole load
    // instead of being left out of the list.
    exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('1', 'A'), ('2', NULL)"));
    for (const char* kind : {"MMVIP", "MMCLIENT"}) {
        RecordDialogArgs a = args(QString::fromLatin1(kind), RecordDialogMode::Edit, {"0001", "甲", "M01"});
        DialogScript script;
        script.message(QStringLiteral("\r\n"));
        OpenRecordDialog(a);
        EXPECT_TRUE(script.finished()) << kind;
        // The caller sees the same ERROR as for an unknown kind, so a single check of Kind covers
        // both failures.
        EXPECT_EQ(a.Kind, QStringLiteral("ERROR")) << kind;
        EXPECT_TRUE(script.shownForms.isEmpty()) << kind;
        EXPECT_EQ(script.shownMessages.value(0).icon, ui::Icon::Critical) << kind;
    }
}

// Slot 12 carries a hash in both directions. The field starts empty even when a password is
// stored, so the dialog has to tell an untouched field, which keeps the stored hash, from one the
// user has emptied, which stores the hash of an empty password.
TEST_P(RecordDialog, OperatorPasswordsLeaveAsTheirStoredForm)
{
    // Compared by equality below, so HashPassword has to give the same result for an empty
    // password every time. The changed password is checked with VerifyPassword instead.
    const QString blank = HashPassword(QString());
    const QString stored = HashPassword(QStringLiteral("old"));
    // added without a password
    RecordDialogArgs added = args(QStringLiteral("GY_SYSTEM"), RecordDialogMode::Add);
    EXPECT_EQ(open(added, [&](dlgSet_Dlg& d) {
        EXPECT_EQ(d.cbo(0)->currentText(), QStringLiteral("系统操作员"));
        type(d, 0, QStringLiteral("01"));
        type(d, 1, QStringLiteral("管理"));
        // The password field is not one of the numbered boxes: Enter in box 11 leads to it, and it
        // is found by its object name.
        enter(d, 11);
        EXPECT_EQ(focused(), d.findChild<QLineEdit*>(QStringLiteral("txtPassword_0")));
    }), QStringLiteral("OK"));
    EXPECT_EQ(added.value(12), blank);
    EXPECT_EQ(added.value(8), QStringLiteral("系统操作员"));

    // kept untouched, changed, and cleared
    const std::tuple<const char*, std::optional<QString>, std::function<bool(const QString&)>> cases[] = {
        {"kept", std::nullopt, [&](const QString& v) { return v == stored; }},
        {"changed", QStringLiteral("新密码"),
         [&](const QString& v) { return VerifyPassword(QStringLiteral("新密码"), v) && !v.contains(QStringLiteral("新密码")); }},
        {"cleared", QString(), [&](const QString& v) { return v == blank; }},
    };
    for (const auto& [name, typed, check] : cases) {
        // Twelve values fill slots 0 to 11, so the hash appended afterwards lands in slot 12.
        QStringList values(12, QString());
        values[0] = QStringLiteral("01");
        values[1] = QStringLiteral("管理");
        values << stored;
        RecordDialogArgs a = args(QStringLiteral("GY_SYSTEM"), RecordDialogMode::Edit, values);
        open(a, [&](dlgSet_Dlg& d) {
            auto* password = d.findChild<QLineEdit*>(QStringLiteral("txtPassword_0"));
            EXPECT_EQ(password->text(), QString()) << "a hash is never shown";
            // Tests whether there is a value, not whether it is empty. "kept" has none and leaves
            // the field alone, while "cleared" has an empty string and does go through the typing.
            if (typed) {
                // A character is typed first so that the field has been edited, even where its
                // final text is the same empty string it started with.
                keys(password, QStringLiteral("x"));
                password->clear();
                keys(password, *typed);
                if (typed->isEmpty()) QTest::keyClick(password, Qt::Key_Backspace);
            }
        });
        EXPECT_TRUE(check(a.value(12))) << name;
    }
}

// The master list adds through the real dialog: a warehouse, then the next code proposed.
TEST_P(RecordDialog, MasterListAddsThroughTheDialog)
{
    DialogScript script;
    // The forms are answered in the order queued here: the list, the first dialog, then the dialog
    // again. Add() runs inside the list's callback and uses up the next two before it returns.
    script.form([](QDialog& list) {
        static_cast<dlgSet&>(list).Add();
        list.reject();
        return list.result();
    });
    script.form([](QDialog& d) {
        auto& dialog = static_cast<dlgSet_Dlg&>(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("仓库设置 - 增加"));
        type(dialog, 0, QStringLiteral("A09"));
        type(dialog, 1, QStringLiteral("二号仓"));
        dialog.cmd(0)->click();
        return d.result();
    });
    // After a successful add the dialog comes up once more, with its code raised from the last one
    // saved, A09 to A10. Cancelling here is what ends the adding.
    script.form([](QDialog& d) {
        EXPECT_EQ(static_cast<dlgSet_Dlg&>(d).box(0)->text(), QStringLiteral("A10"));
        d.reject();
        return d.result();
    });
    OpenMasterList(QStringLiteral("MMStorage"));
    // Holds when each queued form came up. A dialog that did not open a second time would fail
    // here.
    EXPECT_TRUE(script.finished());
    AisUse use(false);
    EXPECT_EQ(variantText(use.connection().scalar(QStringLiteral("SELECT FName FROM MMStorage WHERE FStorageNo = 'A09'"))),
              QStringLiteral("二号仓"));
}

// A number beyond every amount is refused at its box with the range message, through the list
// windows' add and edit: the dialog stays open with the focus on that box, and nothing is stored.
TEST_P(RecordDialog, NumbersBeyondEveryAmountAreRefusedAtTheirBox)
{
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FSnprc, FInitMoney) VALUES ('01', '金卡', 100, 100)"));
    exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '男宾')"));
    const struct {
        const char* list;
        // True changes the first record of the list, false adds a new one.
        bool edit;
        QStringList typed;  // the boxes typed before the number (slot by slot from 0)
        int slot;
    } cases[] = {
        {"MMCardType", false, {"02", "银卡"}, 2},     // 售价
        {"MMCardType", false, {"02", "银卡", "5"}, 3},  // 面额
        {"MMCardType", true, {}, 2},
        {"MMDeskProperty", false, {}, 0},             // 顺序号
    };
    // Joins two row counts and a sum of amounts into one text. An added row changes a count, while
    // an edit would leave the counts alone and show in the sum.
    const auto stored = [this] {
        AisUse use(false);
        return variantText(use.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MMCardType"))) + u'|'
             + variantText(use.connection().scalar(QStringLiteral("SELECT SUM(FSnprc) + SUM(FInitMoney) FROM MMCardType"))) + u'|'
             + variantText(use.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MMDeskProperty")));
    };
    const QString before = stored();
    for (const auto& k : cases)
        for (const char* number : {"1000000000000", "900000000000000"}) {
            SCOPED_TRACE(std::string(k.list) + " slot " + std::to_string(k.slot) + " " + number);
            DialogScript script;
            script.form([&](QDialog& list) {
                auto& w = static_cast<dlgSet&>(list);
                if (k.edit) {
                    // Edit() works on the selected record, so the row inserted above has to be
                    // selected first.
                    w.grid()->selectRecord(0);
                    w.Edit();
                } else {
                    w.Add();
                }
                list.reject();
                return list.result();
            });
            script.form([&](QDialog& d) {
                auto& dialog = static_cast<dlgSet_Dlg&>(d);
                d.show();
                // A widget holds the keyboard focus while its window is active, so the dialog is
                // activated before focused() can be relied on.
                QApplication::setActiveWindow(&d);
                for (int i = 0; i < k.typed.size(); ++i) type(dialog, i, k.typed[i]);
                type(dialog, k.slot, QString::fromLatin1(number));
                // The range message comes up and is answered during this click. When it returns,
                // the dialog must still be open, with the number kept so that the user can correct
                // it.
                dialog.cmd(0)->click();
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(focused(), dialog.box(k.slot));
                EXPECT_EQ(dialog.box(k.slot)->text(), QString::fromLatin1(number));  // kept as typed
                d.reject();
                return d.result();
            });
            script.message(DecimalRangeError::message());
            OpenMasterList(QString::fromLatin1(k.list));
            EXPECT_TRUE(script.finished());
            EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("提示"));
            // Covers the whole round through the list window: neither the refused OK nor the
            // cancel after it may write to the tables.
            EXPECT_EQ(stored(), before);
        }
}

SALON_ENGINE_TESTS(RecordDialog);

// Locked lists, and lists that show the passed value as their text (the goods properties and the
// bill types are those the account set starts with).
class RecordDialogLists : public RecordDialogFixture {
protected:
    void SetUp() override
    {
        RecordDialogFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns here as usual, so it has to be
        // tested before the database is used.
        if (HasFatalFailure() || IsSkipped()) return;
        // With three classes there is an entry to step to in either direction: from 女发 on, and
        // from 美容 back.
        exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '男发'), ('02', '女发'), ('03', '美容')"));
    }
};

// A locked list still receives wheel events and has to ignore them. Otherwise scrolling over the
// dialog would change a value the user is not allowed to edit, and OK would return it.
TEST_P(RecordDialogLists, TheWheelLeavesALockedListAlone)
{
    struct Case {
        const char* name;
        const char* kind;
        const char* flag;
        QStringList in;
        std::function<QComboBox*(dlgSet_Dlg&)> list;
        int slot;
        const char* out;  // what the slot returns
    };
    // The two bill words are locked for different reasons, one by 保留 in slot 4 and the other by
    // the flag Y. The service item's property goes in as "3" and comes back as "2", so what is
    // returned there is not the value passed.
    const Case cases[] = {
        {"service item's goods property", "MMSERVICES", "N", {"S1", "洗吹", "", "男发", "", "3"},
         [](dlgSet_Dlg& d) { return d.cbo2(0); }, 5, "2"},
        {"reserved bill word's bill type", "MMBILLGROUP", "N", {"收", "进货单", "S", "False", "保留"},
         [](dlgSet_Dlg& d) { return d.cbo(0); }, 1, "进货单"},
        {"system bill word's bill type", "MMBILLGROUP", "Y", {"收", "进货单", "S", "False", ""},
         [](dlgSet_Dlg& d) { return d.cbo(0); }, 1, "进货单"},
        {"waiter's job", "GY_FWS", "N", {"F01", "王"}, [](dlgSet_Dlg& d) { return d.cbo(0); }, 9, "服务生"},
    };
    for (const Case& c : cases) {
        RecordDialogArgs a = args(QString::fromUtf8(c.kind), RecordDialogMode::Edit, c.in, QString::fromUtf8(c.flag));
        EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
            QComboBox* list = c.list(d);
            const QString before = list->currentText();
            // One notch is 120. Both directions are tried because a list standing on its first or
            // last entry could not move one way even if it were not locked.
            for (const int delta : {-120, -120, 120}) {
                const QPointF at(list->width() / 2.0, list->height() / 2.0);
                QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(list, &wheel);
                // Checked after each notch, since a later turn back could hide an earlier move.
                EXPECT_EQ(list->currentText(), before) << c.name;
            }
        }), QStringLiteral("OK")) << c.name;
        EXPECT_EQ(a.value(c.slot), QString::fromUtf8(c.out)) << c.name;
    }
}

// Some lists show a passed value as their text, and the keys have to step from that entry. If the
// text were shown without its entry being current, the first key press would jump to the wrong
// place.
TEST_P(RecordDialogLists, LeftAndRightStepFromTheValueShown)
{
    struct Case {
        const char* name;
        const char* kind;
        QStringList in;
        std::function<QComboBox*(dlgSet_Dlg&)> list;
        int slot;
        const char* shown;
        Qt::Key key;
        const char* message;  // empty: none
    };
    const auto first = [](dlgSet_Dlg& d) { return static_cast<QComboBox*>(d.cbo(0)); };
    const Case cases[] = {
        {"client's sex, past the last", "MMCLIENT", {"C01", "张", "", "", "", "", "个人", "男"},
         [](dlgSet_Dlg& d) { return d.cbo(1); }, 7, "男", Qt::Key_Right, ""},
        {"card state in use, on", "修改卡状态", {"使用", "使用"}, first, 1, "使用", Qt::Key_Right, ""},
        {"card state in use, back to for sale", "修改卡状态", {"使用", "使用"}, first, 1, "使用", Qt::Key_Left,
         "使用卡不能修改为待售卡！"},
        {"goods class, on", "MMSERVICES", {"S1", "洗吹", "", "女发"}, first, 3, "女发", Qt::Key_Right, ""},
        {"goods class, back", "MMSERVICES", {"S1", "洗吹", "", "美容"}, first, 3, "美容", Qt::Key_Left, ""},
        {"sub-class's class, on", "MMCLASS2", {"01", "洗发", "男发"}, first, 2, "男发", Qt::Key_Right, ""},
        {"bill word's bill type, back", "MMBILLGROUP", {"甲", "销售单", "", "False"}, first, 1, "销售单", Qt::Key_Left, ""},
    };
    for (const Case& c : cases) {
        const bool refused = *c.message != 0;
        RecordDialogArgs a = args(QString::fromUtf8(c.kind), RecordDialogMode::Edit, c.in);
        QString expected;
        open(a, [&](dlgSet_Dlg& d) {
            QComboBox* list = c.list(d);
            // ASSERT leaves the callback, not the test, so the comparison after open() still runs.
            ASSERT_EQ(list->currentText(), QString::fromUtf8(c.shown)) << c.name;
            const int at = list->findText(QString::fromUtf8(c.shown));
            ASSERT_GE(at, 0) << c.name;
            // The step stops at both ends instead of going round: in a list of three, Right on
            // index 2 gives 3, which is held at 2. The client's sex relies on this and stays 男.
            const int next = std::clamp(at + (c.key == Qt::Key_Left ? -1 : 1), 0, int(list->count()) - 1);
            // A refused step has to leave the list on the entry it came from, here 使用 after Left
            // has tried 待售.
            expected = refused ? list->itemText(at) : list->itemText(next);
            list->setFocus();
            QTest::keyClick(list, c.key);
            EXPECT_EQ(list->currentText(), expected) << c.name;
        }, refused ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        // The slot must follow what the list shows, whether the key moved it, stopped at an end or
        // was refused.
        EXPECT_EQ(a.value(c.slot), expected) << c.name;
    }
}

SALON_ENGINE_TESTS(RecordDialogLists);
