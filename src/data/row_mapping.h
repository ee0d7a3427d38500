#pragma once

#include <QByteArray>
#include <QStringList>
#include <tuple>

#include "data/database.h"
#include "data/rows.h"

// Binds each row type's members to the fields of its table by name, so that reading and
// adding rows is written once for every table.
template <class Row, class T>
struct FieldRef {
    const char* name;
    // Points to a member of the type, not of one object; row.*member reaches the value in a given
    // row.
    T Row::*member;
};

// Lets the compiler work out Row and T from the pointer, so the lists need not spell them out.
template <class Row, class T>
constexpr FieldRef<Row, T> field(const char* name, T Row::*member) {
    return {name, member};
}

template <class Row>
struct RowMap;

#define ROWMAP_BEGIN(RowType, tableName)                \
    template <>                                         \
    struct RowMap<RowType> {                            \
        static constexpr const char* table = tableName; \
        static constexpr auto fields = std::make_tuple(
#define F(RowType, name) field(#name, &RowType::name)
#define ROWMAP_END ); \
    }                 \
    ;

ROWMAP_BEGIN(CatCode, "catcodes")
F(CatCode, catno), F(CatCode, catcd), F(CatCode, catde), F(CatCode, taxrelated), F(CatCode, inorex),
    F(CatCode, budgetam), F(CatCode, taxinfo), F(CatCode, moneyrec), F(CatCode, accgrpcd),
    F(CatCode, usercode), F(CatCode, active),
    F(CatCode, maincd) ROWMAP_END

    ROWMAP_BEGIN(CatStru, "catstru") F(CatStru, dadno),
    F(CatStru, catno) ROWMAP_END

    ROWMAP_BEGIN(TagCode, "tagcodes") F(TagCode, tagnum),
    F(TagCode, tagcd), F(TagCode, tagde),
    F(TagCode, active) ROWMAP_END

    ROWMAP_BEGIN(Bank, "banks") F(Bank, bankno),
    F(Bank, bank_desc), F(Bank, acctype), F(Bank, descript), F(Bank, credlimit), F(Bank, statbaldt),
    F(Bank, statbal), F(Bank, opbal), F(Bank, zrostatbal), F(Bank, statdays), F(Bank, payday),
    F(Bank, days2clear), F(Bank, laststatno), F(Bank, active), F(Bank, address1), F(Bank, moneycode),
    F(Bank, usercd), F(Bank, mainbank),
    F(Bank, keepsafedt) ROWMAP_END

    ROWMAP_BEGIN(BankStat, "bankstat") F(BankStat, bankno),
    F(BankStat, statno), F(BankStat, openingbal), F(BankStat, complete), F(BankStat, statdt),
    F(BankStat, statref) ROWMAP_END

    ROWMAP_BEGIN(Trans, "trans") F(Trans, transno),
    F(Trans, bankno), F(Trans, statno), F(Trans, cheqno), F(Trans, cheqdt), F(Trans, effdt), F(Trans, paidto),
    F(Trans, amount), F(Trans, xtype), F(Trans, spenton), F(Trans, expnotes), F(Trans, xferfrom),
    F(Trans, cleared), F(Trans, transferec),
    F(Trans, mthno) ROWMAP_END

    ROWMAP_BEGIN(ExpElt, "expelts") F(ExpElt, transno),
    F(ExpElt, eltno), F(ExpElt, bankno), F(ExpElt, cheqno), F(ExpElt, catno), F(ExpElt, catcd),
    F(ExpElt, classcd), F(ExpElt, tagnum), F(ExpElt, paidto), F(ExpElt, spenton), F(ExpElt, expnotes),
    F(ExpElt, transferec), F(ExpElt, opngbalrec), F(ExpElt, xferfrom), F(ExpElt, xamount),
    F(ExpElt, xfrbankno) ROWMAP_END

    ROWMAP_BEGIN(Tag, "tags") F(Tag, transno),
    F(Tag, eltno),
    F(Tag, tagnum) ROWMAP_END
#undef ROWMAP_BEGIN
#undef F
#undef ROWMAP_END

    namespace rowmap {

    template <class Row>
    QStringList fieldNames() {
        QStringList names;
        std::apply([&](const auto&... f) { (names << ... << QString::fromLatin1(f.name)); },
                   RowMap<Row>::fields);
        return names;
    }

    // "SELECT recno, <fields> FROM <table> " followed by the caller's clause.
    template <class Row>
    QByteArray selectSql(const char* clause) {
        return QStringLiteral("SELECT recno, %1 FROM %2 %3")
            .arg(fieldNames<Row>().join(", "), RowMap<Row>::table, clause)
            .toUtf8();
    }

    template <class Row>
    QByteArray insertSql() {
        const QStringList names = fieldNames<Row>();
        QStringList marks;
        for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(RowMap<Row>::table, names.join(", "), marks.join(", "))
            .toUtf8();
    }

    inline void readInto(const Statement& s, int c, int& v) { v = static_cast<int>(s.integer(c)); }
    inline void readInto(const Statement& s, int c, qint64& v) { v = s.integer(c); }
    inline void readInto(const Statement& s, int c, bool& v) { v = s.logical(c); }
    inline void readInto(const Statement& s, int c, Money& v) { v = s.money(c); }
    inline void readInto(const Statement& s, int c, QString& v) { v = s.text(c); }
    inline void readInto(const Statement& s, int c, QDate& v) { v = s.date(c); }

    // Reads a row selected by selectSql: column 0 is recno, the fields follow.
    template <class Row>
    Row read(const Statement& s) {
        Row row;
        row.recno = s.integer(0);
        int column = 1;
        std::apply([&](const auto&... f) { (readInto(s, column++, row.*(f.member)), ...); },
                   RowMap<Row>::fields);
        return row;
    }

    template <class Row>
    void bindAll(Statement & s, const Row& row) {
        int index = 1;
        std::apply([&](const auto&... f) { (s.bind(index++, row.*(f.member)), ...); }, RowMap<Row>::fields);
    }

}  // namespace rowmap
