#include "services/example_panel.h"

#include <gtest/gtest.h>

#include <QMap>

#include "data/message_store.h"
#include "support/temp_home.h"

namespace {

// The three parts of the panel as the procedure leaves them.
struct FakePanel : ExamplePanel {
    QString text = QStringLiteral("before");
    QMap<QString, QPoint> at;
    bool shown = true;

    void setMesage(const QString& t) override { text = t; }
    int lblmsgHeight() const override { return 15; }
    void place(const QString& part, const QPoint& p) override { at[part] = p; }
    void setShown(bool s) override { shown = s; }
};

}  // namespace

TEST(ShowExamps, ShowsTheTrimmedEnglishTextBelowItsLabel) {
    TempHome home;
    MessageStore(home.path()).add(StoredMessage{"BS419S0202", 1, "  Example text \n", "Texte", ""});
    FakePanel panel;
    showExamps(panel, true, 100, 50, "BS419S0202", home.path());
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(panel.text, "Example text");
    EXPECT_EQ(panel.at.value("shapemsg"), QPoint(50, 100));
    EXPECT_EQ(panel.at.value("lblmsg"), QPoint(54, 102));
    EXPECT_EQ(panel.at.value("mesage"), QPoint(54, 102 + 15 + 2));
}

// Hidden when asked to, and when the call code has no message; nothing is moved or filled.
TEST(ShowExamps, HidesThePanelOtherwise) {
    TempHome home;
    MessageStore(home.path()).add(StoredMessage{"BS419S0202", 1, "Example", "", ""});
    const struct {
        bool show;
        const char* callcode;
    } cases[] = {{false, "BS419S0202"}, {true, "BS419S9999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callcode);
        FakePanel panel;
        showExamps(panel, c.show, 100, 50, QString::fromLatin1(c.callcode), home.path());
        EXPECT_FALSE(panel.shown);
        EXPECT_EQ(panel.text, "before");
        EXPECT_TRUE(panel.at.isEmpty());
    }
}
