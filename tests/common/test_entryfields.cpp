/*
 * Sends synthetic key, paste, input-method, focus, mouse and wheel events to Qt widgets and checks
 * the text, colours, focus and scroll position that result. InstallEntryField gives a field its
 * behaviour: a tag string picks the characters it takes and a byte limit caps its length, while a
 * limit of 0 leaves the length open in these cases. The BindFields tests work on a database
 * connection instead and check that tags, limits and texts follow a table's columns and a query's
 * row. Focus, click and wheel tests show a form and wait until its window is active before they
 * act.
 */
#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "entryfields.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace salon;

namespace {

// Types each character of keys into w as a key press carrying that character.
void type(QWidget* w, const QString& keys)
{
    // Walks UTF-16 units, which is one key per character for the texts used here. A character
    // outside the basic plane would arrive as two separate keys.
    for (const QChar ch : keys) {
        // Qt's key codes for ASCII letters are those of the capitals, so 'a' goes out as Key_A
        // (0x41). A character such as 中 has no key code here and is known to the receiver through
        // the event's text alone.
        const Qt::Key key = ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(ch), Qt::NoModifier);
    }
}

// One run of typing into an empty field. maxBytes counts bytes and not characters: an ASCII
// character takes one and a Chinese one two, so 中文字符 already uses 8 of 10.
struct TypingCase {
    const char* tag;
    int maxBytes;
    QString keys;
    QString expected;
};

} // namespace

// Refused keys are dropped one at a time and typing goes on, so a wrong key does not spoil those
// after it.
TEST(EntryFieldKeys, FieldsTakeOnlyTheirKindsKeys)
{
    // In the tag 7 row "/" and "x" are dropped, while "-" and the blank are kept. That leaves
    // "202405-01 " at exactly 10 bytes, so the final "1" and "2" are refused for length and not
    // for their kind. Tag 135 also takes the colon.
    const TypingCase cases[] = {
        {"6", 0, QStringLiteral("-5-"), QStringLiteral("-5")},       // one sign
        {"6", 0, QStringLiteral("-5+"), QStringLiteral("5")},        // "+" drops the sign, is not inserted
        {"6", 0, QStringLiteral("12-"), QStringLiteral("-12")},      // the sign lands in front
        {"6", 0, QStringLiteral("1.5.2a/"), QStringLiteral("1.52")}, // one point, no letters
        {"3", 0, QStringLiteral("1.5"), QStringLiteral("15")},       // integers take no point
        {"%", 0, QStringLiteral("12%%"), QStringLiteral("12%")},
        {"7", 10, QStringLiteral("2024/05-0x1 12"), QStringLiteral("202405-01 ")},  // up to 10 bytes
        {"135", 0, QStringLiteral("2024-05-01 12:30"), QStringLiteral("2024-05-01 12:30")},
        {"-3", 0, QStringLiteral("12a-.3"), QStringLiteral("123")},
        {"202", 10, QStringLiteral("中文字符ab"), QStringLiteral("中文字符ab")},  // 9 bytes + 1
        {"202", 10, QStringLiteral("中文字符a中"), QStringLiteral("中文字符a")},  // 9 bytes + 2: refused
        {"", 3, QStringLiteral("abcd"), QStringLiteral("abc")},
    };
    for (const TypingCase& c : cases) {
        // Several rows share a tag, so a failure has to name the typed keys as well to point at
        // one row.
        SCOPED_TRACE(std::string(c.tag) + " " + c.keys.toStdString());
        // A new widget for each row keeps text and installed behaviour from reaching the next one.
        QLineEdit edit;
        // The second argument is the name of the bound column. It stays empty here, so the tag is
        // given directly and no table is involved.
        InstallEntryField(&edit, QString(), QString::fromLatin1(c.tag), c.maxBytes);
        type(&edit, c.keys);
        EXPECT_EQ(edit.text(), c.expected);
    }
}

// The keys go to the combo box itself and not to its inner line edit, so the filter has to work
// for events sent to the outer widget.
TEST(EntryFieldKeys, EditableComboBoxesFilterToo)
{
    QComboBox combo;
    combo.setEditable(true);
    InstallEntryField(&combo, QString(), QStringLiteral("6"));
    // "a" and "x" are refused. "1" is taken, and the "-" typed after it lands in front, which
    // gives "-1".
    type(&combo, QStringLiteral("a1-x"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("-1"));
}

// The byte limit is weighed against what the field would hold afterwards: selected text gives its
// room back, and a paste is taken or refused as one piece.
TEST(EntryFieldKeys, SelectionBackspaceAndPaste)
{
    QLineEdit edit;
    InstallEntryField(&edit, QString(), QStringLiteral("202"), 10);
    // Four characters of two bytes and two of one fill the 10 bytes exactly, so a further
    // character would be refused.
    type(&edit, QStringLiteral("中文字符ab"));
    // Full: Backspace passes, a selection is replaced whatever its length.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Deleting "b" leaves 9 bytes, with one free.
    EXPECT_EQ(edit.text(), QStringLiteral("中文字符a"));
    edit.selectAll();
    // Two bytes do not fit into the one that is free. The key passes because the whole text is
    // selected and will be replaced.
    type(&edit, QStringLiteral("中"));
    EXPECT_EQ(edit.text(), QStringLiteral("中"));

    // Paste counts the clipboard's bytes as a whole: 6 into 5 free is refused, 5 pass.
    edit.setText(QStringLiteral("abcde"));
    // Five digits and one Chinese character make 7 bytes, but "abcde" leaves 5 of 10 free. The
    // text must stay as it was and not take the part that would fit.
    QGuiApplication::clipboard()->setText(QStringLiteral("12345中"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), QStringLiteral("abcde"));
    // Three digits and one Chinese character make 5 bytes and fill the field to exactly 10, so the
    // limit itself is still allowed.
    QGuiApplication::clipboard()->setText(QStringLiteral("123中"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), QStringLiteral("abcde123中"));

    // Number and date fields take no paste at all.
    for (const char* tag : {"6", "7"}) {
        QLineEdit n;
        InstallEntryField(&n, QString(), QString::fromLatin1(tag));
        // Typed as keys, these digits would be taken by both fields. The empty result therefore
        // comes from refusing the paste and not from refusing its characters.
        QGuiApplication::clipboard()->setText(QStringLiteral("12"));
        QTest::keySequence(&n, QKeySequence::Paste);
        EXPECT_EQ(n.text(), QString()) << tag;
    }
}

TEST(EntryFieldKeys, CtrlLettersAreTypedCodes)
{
    // Ctrl with a letter types its control code (Ctrl+X 24, Ctrl+Z 26): a number or date field
    // swallows it, as every key that is not its own.
    for (const char* tag : {"6", "7", "-3"}) {
        SCOPED_TRACE(tag);
        QLineEdit n;
        InstallEntryField(&n, QString(), QString::fromLatin1(tag));
        // All three tags take digits, so the field now holds text that a cut or an undo would
        // visibly change.
        type(&n, QStringLiteral("12"));
        // With nothing selected Ctrl+X would have nothing to cut, and the check would hold even if
        // the key got through.
        n.selectAll();
        QTest::keyClick(&n, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(n.text(), QStringLiteral("12"));
        // Ctrl+Z is tried without a selection, when undoing would take back the typing above.
        n.deselect();
        QTest::keyClick(&n, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(n.text(), QStringLiteral("12"));
    }
    // A text field lets them through: a selection is cut, and a full field without one refuses
    // them as one more byte.
    QLineEdit t;
    // A limit of 3 makes "abc" fill the field. Ctrl+Z would count as a fourth byte, so it is
    // refused and the undo does not run.
    InstallEntryField(&t, QString(), QStringLiteral("202"), 3);
    type(&t, QStringLiteral("abc"));
    QTest::keyClick(&t, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.text(), QStringLiteral("abc"));
    // Selected text no longer counts against the limit, so the same full field now lets a control
    // code through and the cut empties it.
    t.selectAll();
    QTest::keyClick(&t, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(t.text(), QString());
}

// Calls FilterKeyPress directly, without events. It takes a character code and hands back the code
// to go on with, or 0 when the key is to be swallowed.
TEST(EntryFieldKeys, ForbiddenCharactersOfTextFields)
{
    QLineEdit edit;
    InstallEntryField(&edit);
    // The list is one string whose items are separated by the character 0xFF. This one has two
    // items, 'x and ", so the characters it forbids are the two quotes.
    const QString forbidden = QStringLiteral("'x") + QChar(0xFF) + QStringLiteral("\"");
    EXPECT_EQ(FilterKeyPress(&edit, '\'', forbidden), 0);
    EXPECT_EQ(FilterKeyPress(&edit, '"', forbidden), 0);
    EXPECT_EQ(FilterKeyPress(&edit, 'x', forbidden), 'x');  // only an item's first character counts
    // Without a list the same quote passes, so the refusal above comes from the list and not from
    // the field.
    EXPECT_EQ(FilterKeyPress(&edit, '\'', QString()), '\'');
    // Enter comes back unchanged although a list is given, so it can still be handled as a key.
    EXPECT_EQ(FilterKeyPress(&edit, KeyEnter, forbidden), KeyEnter);
}

// Text arriving at once is taken character by character as typed keys would be: those that still fit,
// in order, the rest refused.
TEST(EntryFieldKeys, TextArrivingAtOnceKeepsTheCharactersThatFit)
{
    // before is put in with setText and is there when the text arrives. selectAll marks it as
    // selected, so that it gives way to the new text.
    struct Case { const char* tag; QString before, arriving, expected; bool selectAll; };
    // The limit is 4 bytes. "ab" leaves room for 中 but not for 文. After "a", 中 brings the field to
    // 3 bytes, 文 would make 5 and is passed over, and "b" still fits as the fourth. With "abcd"
    // selected the count starts from 0, so 中文 fits and "x" does not.
    const Case cases[] = {
        {"", QStringLiteral("ab"), QStringLiteral("中文"), QStringLiteral("ab中"), false},
        {"", QStringLiteral("a"), QStringLiteral("中文b"), QStringLiteral("a中b"), false},  // a later letter still fits
        {"", QStringLiteral("abcd"), QStringLiteral("中文x"), QStringLiteral("中文"), true},  // the selection is replaced
        {"6", QString(), QStringLiteral("1a2.3"), QStringLiteral("123"), false},
    };
    for (const Case& c : cases) {
        // Both ways of delivery must give the same text: a commit from an input method, and a
        // single key event that carries several characters.
        for (const bool inputMethod : {true, false}) {
            SCOPED_TRACE(c.arriving.toStdString() + (inputMethod ? " input method" : " one key event"));
            QLineEdit edit;
            InstallEntryField(&edit, QString(), QString::fromLatin1(c.tag), 4);
            edit.setText(c.before);
            if (c.selectAll) edit.selectAll();
            if (inputMethod) {
                // A commit string comes in its own event type and not as a key press, so a filter
                // that looked at key events alone would miss it.
                QInputMethodEvent commit;
                commit.setCommitString(c.arriving);
                QApplication::sendEvent(&edit, &commit);
            } else {
                QTest::sendKeyEvent(QTest::Press, &edit, Qt::Key_unknown, c.arriving, Qt::NoModifier);
            }
            EXPECT_EQ(edit.text(), c.expected);
        }
    }
}

// The highlight belongs to the focus: it is put on at focus-in and taken off at focus-out, for
// read-only fields too.
TEST(EntryFieldFocus, HighlightWhileFocusedAndRestoreAfter)
{
    EXPECT_EQ(FocusBackColor(), QColor(0x9B, 0xBB, 0xE6));  // &HE6BB9B is blue-green-red
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // The two blanks at the end make the trimmed length (2) differ from the full length (4), so
    // the selection shows which of them was used.
    auto* first = new QLineEdit(QStringLiteral("ab  "));
    auto* locked = new QLineEdit(QStringLiteral("locked"));
    locked->setReadOnly(true);
    layout->addWidget(first);
    layout->addWidget(locked);
    InstallEntryField(first);
    InstallEntryField(locked);
    // Read before the field has had the focus, as the colour to compare with after it has left.
    const QColor normal = first->palette().color(QPalette::Base);
    // If the two colours were equal, the checks below could not tell a restored field from a
    // highlighted one.
    ASSERT_NE(normal, FocusBackColor());
    form.show();
    form.activateWindow();
    // Keyboard focus goes to a widget in the active window, so the focus checks need the window to
    // be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_EQ(first->palette().color(QPalette::Base), FocusBackColor());
    EXPECT_EQ(first->selectedText(), QStringLiteral("ab"));  // the trimmed text's length

    locked->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(first->palette().color(QPalette::Base), normal);
    EXPECT_EQ(locked->palette().color(QPalette::Base), FocusBackColor());
    // A read-only field is coloured like the others, but its text is not selected on entry.
    EXPECT_FALSE(locked->hasSelectedText());

    // Two focus-ins without a focus-out between them (the window activated again): the focus-out
    // still brings back the normal colours, not the highlight.
    for (int i = 0; i < 2; ++i) {
        // The events are sent to the widget directly and the real focus stays on the other field.
        // If the second focus-in stored the current colours again, it would store the highlight as
        // the normal ones.
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(first, &in);
    }
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(first, &out);
    EXPECT_EQ(first->palette().color(QPalette::Base), normal);
}

// A refused box holds back the one click that left it: a box left by a key holds back no click,
// and a click that went where the filter does not watch leaves nothing held for the next one.
TEST(RefusedClicks, OnlyTheClickThatLeftTheBoxIsHeldBack)
{
    // Walks one filter through four clicks and a Tab. The order matters, because each click checks
    // that the step before it left nothing held back.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* box = new QLineEdit;
    auto* watched = new QPushButton(QStringLiteral("watched"));
    auto* loose = new QPushButton(QStringLiteral("loose"));
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(watched), static_cast<QWidget*>(loose)})
        layout->addWidget(w);
    bool refuse = true;
    // The callback answers whether the box may be left. It reads refuse by reference, so changing
    // the variable changes the answer without installing the filter again.
    RefusedClickFilter filter(RefusedClickFilter::CheckAt::Leave, [&](QWidget*, QWidget*, Qt::FocusReason) { return !refuse; });
    filter.watchBox(box);
    // The second button is deliberately not registered, which makes it a place the filter does not
    // watch.
    filter.watchClicks(watched);
    int watchedClicks = 0, looseClicks = 0;
    QObject::connect(watched, &QPushButton::clicked, [&] { ++watchedClicks; });
    QObject::connect(loose, &QPushButton::clicked, [&] { ++looseClicks; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    box->setFocus();
    // The press tries to take the focus from the box and is refused. The focus stays with the box
    // and the button must not report a click.
    QTest::mouseClick(watched, Qt::LeftButton);
    EXPECT_EQ(watchedClicks, 0);
    EXPECT_TRUE(box->hasFocus());

    // Leaving by Tab is refused as well, but no click belongs to it. If the refusal were
    // remembered, the allowed click that follows would be swallowed and the count would stay 0.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(box->hasFocus());
    refuse = false;
    QTest::mouseClick(watched, Qt::LeftButton);
    EXPECT_EQ(watchedClicks, 1);

    // The focus goes back while leaving is still allowed, and refusing is switched on afterwards.
    box->setFocus();
    refuse = true;
    // The box keeps the focus, but the button is not watched, so its click counts. This is the
    // case that could leave a hold behind with no click to use it up.
    QTest::mouseClick(loose, Qt::LeftButton);
    EXPECT_EQ(looseClicks, 1);
    EXPECT_TRUE(box->hasFocus());
    // Lets queued events run before the next click, as they would between two clicks of a user.
    QApplication::processEvents();
    refuse = false;
    QTest::mouseClick(watched, Qt::LeftButton);
    // The count goes from 1 to 2, so the refusal at the unwatched button did not cost this click.
    EXPECT_EQ(watchedClicks, 2);
}

// Tells paging from ordinary wheel scrolling by how far the bar moves. Paging takes both the focus
// on the grid and a single notch.
TEST(GridWheel, OneNotchOverTheFocusedGridScrollsAPage)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // With 200 rows in a form 300 pixels high there is far more than a page to scroll, so the end
    // of the range does not cut a step short.
    auto* grid = new QTableWidget(200, 2);
    auto* other = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(other);
    form.resize(300, 300);
    InstallGridWheelPaging(grid);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QScrollBar* bar = grid->verticalScrollBar();
    // Qt's usual wheel step is 3 lines. A page of that size or less could not be told from it.
    ASSERT_GT(bar->pageStep(), 3);

    // Qt reports the wheel in eighths of a degree, and a common notch is 15 degrees, hence 120. A
    // negative value scrolls down. The pixel delta is left empty, so the angle alone counts.
    auto wheel = [&](int dy, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPointF at = grid->viewport()->rect().center();
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        // Sent to the viewport, since that is the widget under the pointer in a scroll area.
        QApplication::sendEvent(grid->viewport(), &e);
    };
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    wheel(-120);
    EXPECT_EQ(bar->value(), bar->pageStep());
    wheel(120);
    EXPECT_EQ(bar->value(), 0);
    // Several notches at once are the grid's own scrolling.
    wheel(-240);
    // Two notches move two wheel steps, 6 rows at the usual 3 lines, and not two pages.
    EXPECT_EQ(bar->value(), 2 * QApplication::wheelScrollLines());

    // Without the focus the grid scrolls its own way.
    bar->setValue(0);
    // Moving the focus to the line edit is the one change. The same single notch now scrolls by
    // lines.
    other->setFocus();
    wheel(-120);
    EXPECT_EQ(bar->value(), QApplication::wheelScrollLines());
}

class BindFields : public test::EngineTest {};

// Binding looks each field's column up in the table and sets the tag and the byte limit from it.
// It returns an empty string on success and the error text on failure.
TEST_P(BindFields, TagsAndLengthsFromTheColumns)
{
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    QWidget form;
    // Each row gives a column, the tag set beforehand, and what binding must leave. A tag already
    // set survives on a column that exists, though the limit still becomes 0. For a column the
    // table does not have, the tag "202" is cleared and the limit is 0.
    const struct {
        const char* dataField;
        const char* designTag;
        const char* tag;
        int maxBytes;
    } cases[] = {
        {"FNote", "", "202", 50},
        {"fcardtypeno", "", "202", 10},  // a case-blind key; names match in any case
        {"FBeginDate", "", "7", 10},
        {"FCount", "", "3", 9},
        {"FMoney", "", "131", 0},
        {"FCardNo", "-3", "-3", 0},  // a design-time tag stays
        {"NoSuch", "202", "", 0},
    };
    QList<QWidget*> fields;
    for (const auto& c : cases) {
        auto* f = new QLineEdit(&form);
        // 99 is none of the expected limits, so a limit that binding failed to set would show.
        InstallEntryField(f, QString::fromLatin1(c.dataField), QString::fromLatin1(c.designTag), 99);
        fields.append(f);
    }
    // A field without a column name is passed in with the others and must come out untouched, with
    // its tag 6 and limit 7.
    auto* unbound = new QLineEdit(&form);
    InstallEntryField(unbound, QString(), QStringLiteral("6"), 7);
    fields.append(unbound);

    ASSERT_EQ(BindFieldTypes(use.connection(), QStringLiteral("MMCard"), fields, true), QString());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(FieldTag(fields[i]), QString::fromLatin1(cases[i].tag)) << cases[i].dataField;
        EXPECT_EQ(MaxBytes(fields[i]), cases[i].maxBytes) << cases[i].dataField;
    }
    EXPECT_EQ(FieldTag(unbound), QStringLiteral("6"));
    EXPECT_EQ(MaxBytes(unbound), 7);

    // A column of another kind: it brings a tag of its own but no byte limit.
    QLineEdit memo;
    InstallEntryField(&memo, QStringLiteral("FPOWER"));
    ASSERT_EQ(BindFieldTypes(use.connection(), QStringLiteral("DBUser"), {&memo}, false), QString());
    EXPECT_EQ(FieldTag(&memo), QStringLiteral("203"));
    EXPECT_EQ(MaxBytes(&memo), 0);

    test::DialogScript script;
    script.message(QStringLiteral("NoSuchTable"));
    const QString error = BindFieldTypes(use.connection(), QStringLiteral("NoSuchTable"), fields, true);
    // The returned text starts with the same words that title the message box, followed by a line
    // break.
    EXPECT_TRUE(error.startsWith(QStringLiteral("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n")));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("获取（绑定字段）文本框字段类型->Tag,MaxLength"));
}

// Binding values writes the current row into the fields by column name and marks a field whose
// column is not in the result.
TEST_P(BindFields, ValuesOfTheCurrentRow)
{
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    // The casts name and type the columns without needing a table. The parameters fill FCardNo and
    // FCount in that order, and FNote is Null.
    const Recordset rs = use.connection().query(
        QStringLiteral("SELECT CAST(? AS VARCHAR(10)) AS FCardNo, CAST(NULL AS VARCHAR(10)) AS FNote, CAST(? AS INTEGER) AS FCount"),
        {QStringLiteral("0001"), 5});
    QWidget form;
    QList<QWidget*> fields;
    // Five situations in one list: a name in another case, a Null, a number, a column the result
    // lacks, and no column at all.
    for (const char* column : {"fcardno", "FNote", "FCount", "FMissing", ""}) {
        // The starting text shows which fields are written: Null empties its field, and the field
        // without a column keeps "old".
        auto* f = new QLineEdit(QStringLiteral("old"), &form);
        // The list size before the append is the new field's index, so the names run from
        // txtField_0 to txtField_4.
        f->setObjectName(QStringLiteral("txtField_%1").arg(fields.size()));
        InstallEntryField(f, QString::fromLatin1(column));
        fields.append(f);
    }
    // ControlArray collects the fields by the part of the name before the index. Comparing whole
    // lists checks their order as well as their number.
    ASSERT_EQ(ControlArray(&form, QStringLiteral("txtField")), fields);
    ASSERT_EQ(BindFieldValues(rs, fields, false), QString());
    const QStringList texts = {QStringLiteral("0001"), QString(), QStringLiteral("5"), QStringLiteral("<无效>"),
                               QStringLiteral("old")};
    for (int i = 0; i < fields.size(); ++i) EXPECT_EQ(fieldText(fields[i]), texts[i]) << i;
    // A column missing from the result disables its field besides showing <无效>. A bound field
    // stays enabled.
    EXPECT_FALSE(fields[3]->isEnabled());
    EXPECT_TRUE(fields[0]->isEnabled());

    // Past the last row: the error text, and the box with the critical icon when asked.
    Recordset ended = rs;
    // The query gives a single row, so one step leaves no current row to read from.
    ended.moveNext();
    test::DialogScript script;
    script.message(QString());
    EXPECT_TRUE(BindFieldValues(ended, fields, true).startsWith(QStringLiteral("获取（绑定字段）文本框字段值\r\n")));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("获取（绑定字段）文本框字段值"));
}

// gtest runs TEST_P cases only for a suite that has been instantiated with parameters, so the
// suite is named here after its tests.
SALON_ENGINE_TESTS(BindFields);
