// Every kind of the record dialog shows its captions whole: none wider than its label, none under a
// box or list beside it.
#include "clippedtext.h"
#include "kinds.h"
#include "recorddialogfixture.h"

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

SALON_ENGINE_TESTS(RecordDialogCaptions);
