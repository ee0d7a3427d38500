#include "library/tax_linking.h"

#include <optional>

#include "core/dialogs.h"
#include "data/database.h"
#include "data/tax_link_queries.h"

QString pandlReport(const TaxLinkCounts& c) {
    QString text =
        QStringLiteral("Finished...\n\n%1 Transaction elements were linked to Tax Accounting Categories")
            .arg(c.linked);
    if (c.redundant > 0)
        text += QStringLiteral("\n%1 redundant Transaction elements were unlinked").arg(c.redundant);
    if (c.prelinked > 0)
        text += QStringLiteral("\n%1 pre-linked Transactions were NOT changed").arg(c.prelinked);
    if (c.refreshed > 0)
        text += QStringLiteral("\n%1 pre-linked Transactions were refreshed").arg(c.refreshed);
    return text;
}

TaxLinkCounts PandLauto(Database& db, Dialogs& dialogs, int taxyear, const QDate& from, const QDate& to,
                        bool overwrite) {
    TaxLinkCounts counts;
    {
        Transaction tx(db);
        TaxLinkQueries q(db);
        for (const LinkableElement& e : q.elementsDated(from, to)) {
            const std::optional<QString> group = q.groupFor(taxyear, e.catno);
            // Skipped ahead of the tallies, so such an element appears in no count of the report.
            if (!group) continue;
            if (!e.accgrpcd.isEmpty()) {
                // Overwriting is tested first: with it, a group of this tax year counts as
                // refreshed, not prelinked. Without it, three elements holding no group, one of
                // this year and one of another year give linked 2, prelinked 1, redundant 1.
                if (overwrite) {
                    ++counts.refreshed;
                } else if (q.groupBelongsTo(e.accgrpcd, taxyear)) {
                    ++counts.prelinked;
                    continue;
                } else {
                    ++counts.redundant;
                }
            }
            q.setGroup(e.recno, *group);
            ++counts.linked;
        }
        tx.commit();
    }
    dialogs.message({QStringLiteral("Processing status report"), pandlReport(counts), Icon::Information});
    return counts;
}
