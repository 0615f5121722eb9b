// Every kind of the record dialog shows its captions whole: none wider than its label, none under a
// box or list beside it.
#include "clippedtext.h"
#include "kinds.h"
#include "recorddialogfixture.h"

#include <algorithm>

using namespace salon;
using namespace salon::test;

class RecordDialogCaptions : public RecordDialogFixture {
protected:
    // Opens every kind to add, shown, and looks at it.
    static void eachKind(const std::function<void(const QString&, QDialog&)>& look)
    {
        for (const QString& word : masterdata::KindWords()) {
            RecordDialogArgs a = args(word, RecordDialogMode::Add, {});
            DialogScript script;
            script.form([&](QDialog& d) {
                d.show();
                QCoreApplication::processEvents();
                look(word, d);
                d.reject();
                return d.result();
            });
            OpenRecordDialog(a);
        }
    }
};

TEST_P(RecordDialogCaptions, NoKindCutsACaption)
{
    eachKind([](const QString& word, QDialog& d) { EXPECT_EQ(ClippedTexts(d), QStringList()) << word.toStdString(); });
}

// Every entry of a list, typed into its box or chosen, shows whole in our font; an order number
// shows whole in its box.
TEST_P(RecordDialogCaptions, ListsAndNumbersShowTheirTextWhole)
{
    eachKind([](const QString& word, QDialog& d) {
        for (const QComboBox* c : d.findChildren<QComboBox*>()) {
            if (!c->isVisible()) continue;
            for (int i = 0; i < c->count(); ++i)
                EXPECT_LE(c->fontMetrics().horizontalAdvance(c->itemText(i)) + 4, ListField(c).width())
                    << word.toStdString() << ' ' << c->itemText(i).toStdString();
        }
    });
    G().DeskWord = QStringLiteral("手牌");
    RecordDialogArgs desk = args(QStringLiteral("MMDESKPROPERTY"), RecordDialogMode::Edit, {QStringLiteral("12345"), QStringLiteral("贵宾")});
    DialogScript script;
    script.form([&](QDialog& d) {
        d.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(ClippedTexts(d, true), QStringList());
        d.reject();
        return d.result();
    });
    OpenRecordDialog(desk);
}

// A short code box keeps the width its kind gives it, widened only as far as its longest value needs
// in our font (an order number without a limit: as many digits as its width counts).
TEST_P(RecordDialogCaptions, ShortCodeBoxesKeepTheirWidth)
{
    struct Case {
        const char* kind;
        int slot;
        int digits;    // the longest value
        double width;  // in the dialog's character units
    };
    const Case cases[] = {
        {"MMCLASS1", 0, 2, 3}, {"MMDEPT", 0, 3, 4},      {"MMSTORAGE", 0, 3, 4}, {"MMCARDTYPE", 0, 3, 4}, {"MMBILLGROUP", 0, 4, 5},
        {"MMBILLGROUP", 2, 2, 6}, {"POS", 0, 4, 5}, {"MMCUST", 0, 6, 7},    {"MMDESKPROPERTY", 0, 5, 5},
    };
    for (const Case& c : cases) {
        RecordDialogArgs a = args(QString::fromUtf8(c.kind), RecordDialogMode::Add, {});
        DialogScript script;
        script.form([&](QDialog& d) {
            auto& dialog = static_cast<dlgSet_Dlg&>(d);
            const QLineEdit* b = dialog.box(c.slot);
            const int given = dlgSet_Dlg::px(c.width * dialog.charUnit());
            const int needed = b->fontMetrics().horizontalAdvance(QString(c.digits, u'0')) + 12;
            EXPECT_EQ(b->width(), std::max(given, needed)) << c.kind << ' ' << c.slot;
            d.reject();
            return d.result();
        });
        OpenRecordDialog(a);
    }
}

SALON_ENGINE_TESTS(RecordDialogCaptions);
