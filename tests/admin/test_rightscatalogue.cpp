// The rights catalogue: its codes and boxes, and the rights string the editor saves.
#include "rightscatalogue.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace salon;

TEST(RightsCatalogue, EveryCodeOnceEveryBoxKnownAndTheFullStringGrantsEachCodeOnce)
{
    const QStringList& codes = RightCodes();
    ASSERT_FALSE(codes.isEmpty());
    // Codes are compared without regard to case when a stored string is read: once, in any case.
    QSet<QString> folded;
    for (const QString& c : codes) {
        EXPECT_FALSE(c.isEmpty());
        EXPECT_FALSE(c.contains(u',') || c.contains(u'=')) << c.toStdString();
        EXPECT_TRUE(!folded.contains(c.toUpper())) << "twice: " << c.toStdString();
        folded.insert(c.toUpper());
    }
    // Granting everything stores every code once, in catalogue order.
    QMap<QString, QString> all;
    for (const QString& c : codes) all.insert(c, QStringLiteral("T"));
    QStringList expected;
    for (const QString& c : codes) expected << c + QStringLiteral("=T");
    EXPECT_EQ(BuildRightsString(all), expected.join(u','));

    // Each code but the two run rights has a box; every box names a catalogue code.
    QSet<QString> boxed;
    for (const RightBox& b : RightBoxes()) {
        EXPECT_GE(RightCodePosition(b.code), 0) << b.code.toStdString();
        boxed.insert(b.code);
    }
    for (const QString& c : codes)
        EXPECT_EQ(boxed.contains(c), c != u"POS" && c != u"SERVER") << c.toStdString();
    for (const QString& c : CodesWithoutBox()) EXPECT_LT(RightCodePosition(c), 0) << c.toStdString();
}

TEST(RightsCatalogue, TheSavedStringFollowsTheCatalogueAlone)
{
    struct Case {
        const char* values;  // catalogue codes granted in the editor
        const char* saved;
    };
    const Case cases[] = {
        {"ALL", "ALL=T"},
        // Catalogue order, not the order the codes were granted in.
        {"JH,SP,SP-查看", "SP=T,JH=T,SP-查看=T"},
        // A code without a box has no value of its own and is never written.
        {"JH,RK,KJF", "JH=T"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QMap<QString, QString> values;
        for (const QString& code : RightCodes()) values.insert(code, QStringLiteral("F"));
        for (const QString& code : QString::fromUtf8(c.values).split(u',', Qt::SkipEmptyParts)) values[code] = QStringLiteral("T");
        EXPECT_EQ(BuildRightsString(values), QString::fromUtf8(c.saved)) << c.values;
    }
}
