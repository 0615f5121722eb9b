/*
 * Exports rows of a small SQLite table to .xlsx files and checks the result by reading the XML
 * parts inside them. Failed exports are checked from the outside: the return value, the message
 * shown, and the files left in the directory. The save dialog's answers come from a DialogScript,
 * which is filled before the call and afterwards holds what was shown.
 */
#include "dialogscript.h"
#include "export.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace salon;
using test::DialogScript;

namespace {

// Gives each test its own directory and database, so files and rows of one test do not reach
// another.
class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // open returns an error text, and an empty one means success.
        ASSERT_EQ(db_.open(ConnectionInfo::sqlite(dir_.filePath(QStringLiteral("r.db")), true)), QString());
        // One column for each way of writing a cell: short text, a decimal number, a whole number
        // and long text.
        db_.exec(QStringLiteral("CREATE TABLE r (code VARCHAR(10), amount NUMERIC(19,4), qty INTEGER, memo TEXT)"));
    }
    // Sorted by code, so that a row's place in the sheet is known: A01 in row 2 and A02 in row 3.
    Recordset rows() { return db_.query(QStringLiteral("SELECT code, amount, qty, memo FROM r ORDER BY code")); }
    // One part of the spreadsheet file (an .xlsx is a zip archive).
    static QString part(const QString& file, const QString& name)
    {
        // unzip -p writes the named entry alone to standard output. The program has to be
        // installed where the tests run.
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Three groups cover the first three columns. The query returns four, which leaves memo
    // without a caption.
    static const QStringList captions;

    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its directory is removed.
    QTemporaryDir dir_;
    Connection db_;
};

// Five entries per column; the caption is the first of each group.
const QStringList Export::captions = {QStringLiteral("编号"), {}, {}, {}, {}, QStringLiteral("金额"), {}, {}, {}, {},
                                      QStringLiteral("数量"), {}, {}, {}, {}};

} // namespace

TEST_F(Export, CaptionsInBoldThenTheRowsWithNumbersAsNumbers)
{
    // The amount carries four decimals, 12.5000, while the sheet must hold the number 12.5 without
    // the zeros.
    db_.exec(QStringLiteral("INSERT INTO r VALUES (?, ?, ?, ?)"), {QStringLiteral("A01"), QStringLiteral("12.5000"), 3, QStringLiteral("洗发")});
    db_.exec(QStringLiteral("INSERT INTO r VALUES (?, ?, NULL, NULL)"), {QStringLiteral("A02"), QStringLiteral("-0.2500")});
    const QString file = dir_.filePath(QStringLiteral("报表.xlsx"));
    DialogScript none;
    ASSERT_TRUE(ExportToExcel(file, rows(), QStringLiteral("title"), captions));

    // The format keeps texts in a shared table and cells refer to them by index. The words are
    // looked for here, and the sheet is checked only for the kind of each cell.
    const QString strings = part(file, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* s : {"编号", "金额", "数量", "memo", "A01", "A02", "洗发"}) EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    const QString sheet = part(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Row 1: four captions with the bold format (the fourth has no caption group: its field name).
    EXPECT_EQ(sheet.count(QRegularExpression(QStringLiteral("<c r=\"[A-D]1\" s=\"1\" t=\"s\">"))), 4) << sheet.toStdString();
    EXPECT_TRUE(part(file, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("<b/>")));
    // Rows from row 2: numbers as numbers, texts as texts, Null as an empty cell.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A2\" t=\"s\">")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\"><v>12.5</v></c>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C2\"><v>3</v></c>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B3\"><v>-0.25</v></c>")));
    // Null writes no cell at all, so C3 does not occur. Two data rows end at row 3, and row 4 must
    // not occur either.
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"C3\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"4\"")));
}

// With no rows there is no current record to export. The call reports that, returns false and
// leaves no empty spreadsheet behind.
TEST_F(Export, EmptyReportFailsWithoutAFile)
{
    const QString file = dir_.filePath(QStringLiteral("empty.xlsx"));
    DialogScript s;
    s.message(QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。3021"));
    EXPECT_FALSE(ExportToExcel(file, rows(), QString(), captions));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.value(0).title, QString());
    EXPECT_FALSE(QFile::exists(file));
}

// A failed export must not touch a file already under that name, nor leave a temporary one beside
// it.
TEST_F(Export, FailureKeepsTheOldFile)
{
    const QString file = dir_.filePath(QStringLiteral("old.xlsx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // A text longer than a cell may hold fails the export half-way.
    db_.exec(QStringLiteral("INSERT INTO r VALUES ('A', 1, 1, ?)"), {QString(40000, u'x')});
    DialogScript s;
    s.message(QString());
    EXPECT_FALSE(ExportToExcel(file, rows(), QString(), captions));
    ASSERT_EQ(s.shownMessages.size(), 1);
    // The message ends in a digit, as an error number does at the end of the text.
    EXPECT_TRUE(s.shownMessages[0].text.back().isDigit());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
    // A successful export then replaces it.
    db_.exec(QStringLiteral("UPDATE r SET memo = 'x'"));
    EXPECT_TRUE(ExportToExcel(file, rows(), QString(), captions));
    EXPECT_TRUE(part(file, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("编号")));
}

TEST_F(Export, SaveDialogAsksForASpreadsheetFile)
{
    DialogScript s;
    // The three answers are used up in this order: a name without an extension, a name with one in
    // capitals, and a cancelled dialog.
    s.saveFile(QStringLiteral("/tmp/报表")).saveFile(QStringLiteral("/tmp/a.XLSX")).saveFile(std::nullopt);
    // The extension is added when it is missing. In the next answer .XLSX already counts as
    // present and is kept as typed, and a cancelled dialog gives no name.
    EXPECT_EQ(AskExportFileName(QStringLiteral("报表")), QStringLiteral("/tmp/报表.xlsx"));
    EXPECT_EQ(AskExportFileName(QStringLiteral("报表")), QStringLiteral("/tmp/a.XLSX"));
    EXPECT_EQ(AskExportFileName(QStringLiteral("报表")), std::nullopt);
    ASSERT_EQ(s.shownFileDialogs.size(), 3);
    EXPECT_TRUE(s.shownFileDialogs[0].endsWith(QStringLiteral("(*.xlsx)")));
}
