#include "library/nodefile.h"

#include "core/dialogs.h"
#include "data/database.h"
#include "data/nodefile_queries.h"

namespace {

const QString Root = QStringLiteral("0_");

QString keyOf(int node) { return QString::number(node) + QLatin1Char('_'); }

void addStartingRows(NodefileQueries& nodes) {
    nodes.addNode({QStringLiteral("1_"), Root, QStringLiteral("Programs"), {}});
    nodes.addNode({QStringLiteral("2_"), Root, QStringLiteral("Tools"), {}});
    nodes.addNode({QStringLiteral("3_"), QStringLiteral("1_"), QStringLiteral("Import Transactions"),
                   QStringLiteral("BS421")});
    nodes.addNode({QStringLiteral("4_"), QStringLiteral("1_"), QStringLiteral("Transaction analyser"),
                   QStringLiteral("BS408")});
    nodes.addNode({QStringLiteral("5_"), QStringLiteral("2_"), QStringLiteral("Import QIF files"),
                   QStringLiteral("BS419")});
    nodes.addHeading(QStringLiteral("FILE"), QStringLiteral("File"));
    nodes.addHeading(QStringLiteral("TRANSACTIONS"), QStringLiteral("Transactions"));
    nodes.addHeading(QStringLiteral("TOOLS"), QStringLiteral("Tools"));
    nodes.addHeading(QStringLiteral("HELP"), QStringLiteral("Help"));
}

}  // namespace

void openNodefile(Database& program, Dialogs& dialogs) {
    NodefileQueries nodes(program);
    const bool missing = !nodes.tableExists();
    // neverFilled is asked only when the table exists, as the first test short-circuits.
    if (!missing && !nodes.neverFilled()) return;
    dialogs.wait(QStringLiteral("Creating table nodefile"), 2000);
    Transaction tx(program);
    if (missing) nodes.createTable();
    addStartingRows(nodes);
    tx.commit();
}

int mkNodefile(Database& program, const std::vector<ProgLogEntry>& proglog) {
    NodefileQueries nodes(program);
    Transaction tx(program);
    nodes.deleteTree();
    // One counter numbers tabs and programs alike: tab File with two programs, then Tools with
    // one, gives 1_ for File, 2_ and 3_ below it, 4_ for Tools, 5_ below that, and returns 5.
    int node = 0;
    QString tab, tabKey;
    for (const ProgLogEntry& entry : proglog) {
        if (entry.menutab.isEmpty()) continue;
        // Compares only with the last tab used, so the log must arrive grouped by tab; a tab that
        // comes back later gets a second node.
        if (entry.menutab != tab) {
            tab = entry.menutab;
            tabKey = keyOf(++node);
            nodes.addNode({tabKey, Root, tab, {}});
        }
        nodes.addNode({keyOf(++node), tabKey, entry.progdesc, entry.progname});
    }
    tx.commit();
    return node;
}
